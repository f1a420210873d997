#pragma once

#include "ui/core/service/ServiceClient.h"
#include "ui/main/Footer.h"
#include "ui/main/MainPages.h"
#include "ui/main/Option.h"
#include "ui/main/UpdateBanner.h"
#include "ui/main/ViewChoice.h"
#include "ui/main/documents/DocumentView.h"
#include "ui/main/privacy/Deletions.h"
#include "ui/main/record/ClipTranscriber.h"
#include "ui/main/signin/SignInCard.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace parlora {

class DesktopAdapter;
class SettingsStore;

// The main window's frame: start-up, the choice of view, the session (token and service client),
// the selected tab and the open page.
class MainShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window")
    Q_PROPERTY(View view READ view NOTIFY stateChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY stateChanged)
    Q_PROPERTY(QString openPage READ openPage NOTIFY stateChanged)
    Q_PROPERTY(bool privacySettingsShown READ privacySettingsShown NOTIFY stateChanged)
    // Each tab's id and label, in the order shown.
    Q_PROPERTY(QList<parlora::Option> tabs READ tabs CONSTANT)
    Q_PROPERTY(QString footerNotice READ footerNotice CONSTANT)
    Q_PROPERTY(QList<parlora::PageLink> footerLinks READ footerLinks NOTIFY stateChanged)
    // Made afresh each time the signed-out view shows it; null in the other views.
    Q_PROPERTY(parlora::SignInCard *signInCard READ signInCard NOTIFY stateChanged)
    // The QML view of what the window shows, under ui/assets/main/; empty while it shows nothing.
    Q_PROPERTY(QString viewFile READ viewFile NOTIFY stateChanged)
    // The signed-in view's screen: its QML view, under ui/assets/main/; empty in the other views.
    Q_PROPERTY(QString screenView READ screenView NOTIFY stateChanged)
    // Its view-model, made afresh each time the screen is shown; null while it has none.
    Q_PROPERTY(QObject *screen READ screen NOTIFY stateChanged)
    // The open document; null in the other views.
    Q_PROPERTY(parlora::DocumentView *documentView READ documentView NOTIFY stateChanged)
    // Made afresh with each signed-in or signed-out view; null on document pages.
    Q_PROPERTY(parlora::UpdateBanner *updateBanner READ updateBanner NOTIFY stateChanged)

public:
    // What the window shows (MainView), for QML.
    enum class View { Nothing, Document, SignedIn, SignedOut };
    Q_ENUM(View)

    // Every service client shares `transport`, so that replacing one never aborts a request that
    // a screen still waits for.
    MainShell(DesktopAdapter &adapter, std::shared_ptr<HttpTransport> transport,
        QString baseUrl = defaultServiceBaseUrl(), QObject *parent = nullptr);

    // Moves keys saved under the old prefix, then reads the token; nothing shows before.
    void start();

    View view() const;
    QString viewFile() const;
    MainView currentView() const;
    bool signedIn() const { return m_token->has_value(); }
    QString selectedTab() const { return m_selectedTab; }
    QString openPage() const { return m_openPage; }
    bool privacySettingsShown() const;
    static QList<Option> tabs();
    static QString footerNotice();
    QList<PageLink> footerLinks() const;
    SignInCard *signInCard() const { return m_signInCard; }
    DocumentView *documentView() const { return m_documentView; }
    UpdateBanner *updateBanner() const { return m_updateBanner; }
    QString screenView() const;
    QObject *screen() const { return m_screen; }

    // For the current token; replaced whenever the token changes.
    const ServiceClient &client() const { return m_client; }

    // A page id, or empty for none ("← Back").
    Q_INVOKABLE void showPage(const QString &page);
    // Also leaves any open page.
    Q_INVOKABLE void selectTab(const QString &tab);
    // The token and every kept clip go; the service is not told.
    Q_INVOKABLE void signOut();
    // Stores the token and selects `record`; the open page stays.
    void signIn(const QString &token);
    // Every key and kept clip goes and no page stays open.
    void accountDeleted();

signals:
    void stateChanged();
    void clientChanged();
    // Every page change starts at the top.
    void scrollToTop();

private:
    void onSessionExpired(const QString &account);
    void setToken(std::optional<QString> token);
    // Rebuilds the screens that the new state shows afresh, then tells the views.
    void update();
    void replaceSignInCard();
    void replaceDocumentView();
    void replaceUpdateBanner();
    void replaceScreen();
    // A tab id or `privacy-settings` in the signed-in view; empty in the other views.
    QString screenName() const;
    SettingsStore &store() const;

    DesktopAdapter &m_adapter;
    std::shared_ptr<HttpTransport> m_transport;
    QString m_baseUrl;
    bool m_startedUp = false;
    // Shared with every client made, which sends what it holds at the time of each request.
    std::shared_ptr<std::optional<QString>> m_token = std::make_shared<std::optional<QString>>();
    QString m_selectedTab = main_pages::record;
    QString m_openPage;
    ServiceClient m_client;
    QPointer<SignInCard> m_signInCard;
    QPointer<DocumentView> m_documentView;
    QPointer<UpdateBanner> m_updateBanner;
    MainView m_bannerView = MainView::Nothing;
    QString m_screenName;
    QPointer<QObject> m_screen;
    ClipTranscriber m_transcriber;
    Deletions m_deletions { [this] { accountDeleted(); } };
};

} // namespace parlora
