#pragma once

#include "ui/core/service/ServiceClient.h"
#include "ui/main/OptimisticSwitch.h"
#include "ui/main/privacy/BatchedDeletion.h"
#include "ui/main/privacy/DeletionKinds.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace parlora {

class Deletions;

// The privacy settings page: the "Save recordings" switch, and the deletion of all recordings, all
// history or the whole account, one deletion at a time.
class PrivacySettingsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")
    Q_PROPERTY(bool saveRecordings READ saveRecordings WRITE setSaveRecordings NOTIFY changed)
    // The kind whose confirmation panel is open.
    Q_PROPERTY(Deletion confirmation READ confirmation NOTIFY changed)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY changed)
    Q_PROPERTY(QString confirmationBody READ confirmationBody NOTIFY changed)
    // The kind whose deletion is under way.
    Q_PROPERTY(Deletion busy READ busy NOTIFY changed)
    // The buttons for recordings and history, in the order shown; each: {kind, label}.
    Q_PROPERTY(QVariantList dataButtons READ dataButtons NOTIFY changed)
    Q_PROPERTY(QString accountButtonLabel READ accountButtonLabel NOTIFY changed)
    Q_PROPERTY(bool accountFormOpen READ accountFormOpen NOTIFY changed)
    Q_PROPERTY(QString accountTitle READ accountTitle CONSTANT)
    Q_PROPERTY(QString accountBody READ accountBody CONSTANT)
    Q_PROPERTY(QString typedConfirmation READ typedConfirmation WRITE setTypedConfirmation NOTIFY changed)
    Q_PROPERTY(bool canDeleteAccount READ canDeleteAccount NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // Else a deletion's done message.
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed)

public:
    // A kind of deletion, or none.
    enum class Deletion { None, Recordings, History, Account };
    Q_ENUM(Deletion)

    struct Dependencies {
        ServiceClient client;
        // The shell's, so that a deletion outlives the page.
        Deletions &deletions;
        // For a call that fails as unauthorized.
        std::function<void()> signOut;
        std::function<void(const QString &page)> openPage;
    };

    static inline const QString confirmationWord = QStringLiteral("DELETE");

    explicit PrivacySettingsScreen(Dependencies dependencies, QObject *parent = nullptr);

    bool saveRecordings() const { return m_saveRecordings.value(); }
    // Shown at once; back to the old value when the service refuses it.
    void setSaveRecordings(bool on);
    Deletion confirmation() const;
    QString confirmationTitle() const;
    QString confirmationBody() const;
    Deletion busy() const;
    QVariantList dataButtons() const;
    QString accountButtonLabel() const { return buttonLabel(DeletionKind::Account); }
    bool accountFormOpen() const { return m_accountFormOpen; }
    static QString accountTitle() { return deletionTexts(DeletionKind::Account).title; }
    static QString accountBody() { return deletionTexts(DeletionKind::Account).body; }
    QString typedConfirmation() const { return m_typedConfirmation; }
    void setTypedConfirmation(const QString &text);
    bool canDeleteAccount() const { return !m_busy && m_typedConfirmation == confirmationWord; }
    QString message() const { return m_message; }
    bool messageIsError() const { return m_messageIsError; }

    Q_INVOKABLE void openPrivacyPolicy() const;
    // For recordings or history; closes the account form.
    Q_INVOKABLE void openConfirmation(parlora::PrivacySettingsScreen::Deletion kind);
    Q_INVOKABLE void closeConfirmation();
    // Deletes what the open panel names; nothing while another deletion is under way.
    Q_INVOKABLE void confirmDeletion();
    // Closes any panel; the field starts empty.
    Q_INVOKABLE void openAccountForm();
    Q_INVOKABLE void closeAccountForm();
    // Only while canDeleteAccount.
    Q_INVOKABLE void deleteAccount();

signals:
    void changed();

private:
    QString buttonLabel(DeletionKind kind) const;
    void startDeletion(DeletionKind kind);
    void finishDeletion(DeletionKind kind, const Result<DeletionTotal, ApiError> &result);
    // Signs out on an unauthorized error, else shows it.
    void fail(const ApiError &error);

    Dependencies m_dependencies;
    OptimisticSwitch m_saveRecordings;
    std::optional<DeletionKind> m_confirmation;
    std::optional<DeletionKind> m_busy;
    bool m_accountFormOpen = false;
    QString m_typedConfirmation;
    QString m_message;
    bool m_messageIsError = false;
};

} // namespace parlora
