#pragma once

#include "ui/core/errors/Error.h"
#include "ui/core/service/ServiceClient.h"
#include "ui/main/Screens.h"
#include "ui/main/history/HistoryRow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace parlora {

class RecordingPlayer;

// The history tab: the latest dictations, copied with one press, their recordings played one at
// a time. Made afresh each time the tab is shown; leaving it (destroying it) stops the playback
// and drops the recordings fetched.
class HistoryScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")
    Q_PROPERTY(Display display READ display NOTIFY displayChanged)
    // The load's failure, or the outcome of the last copy.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // Replaced only when the list arrives, so that a row's view lives as long as the screen.
    Q_PROPERTY(QQmlListProperty<parlora::HistoryRow> rows READ rows NOTIFY rowsChanged)

public:
    // Failed: the list could not be had.
    enum class Display { Loading, Failed, Empty, List };
    Q_ENUM(Display)

    static constexpr int limit = 50;

    explicit HistoryScreen(const ScreenContext &context, QObject *parent = nullptr);
    ~HistoryScreen() override;

    Display display() const;
    QString message() const { return m_message; }
    QQmlListProperty<HistoryRow> rows();
    const QList<HistoryRow *> &entries() const { return m_rows; }

    void copy(const QString &text);
    void play(const QString &id);

    bool isPlaying(const QString &id) const { return m_playing == id; }
    bool isFetching(const QString &id) const { return m_fetching == id; }
    QString errorOf(const QString &id) const;

signals:
    void displayChanged();
    void messageChanged();
    void rowsChanged();
    // The playing, fetching or failed entry changed.
    void playbackChanged();

private:
    struct EntryError {
        QString id;
        QString message;
    };

    void loaded(Result<HistoryList, ApiError> result);
    void setMessage(const QString &message);
    bool current(quint64 press) const { return press == m_presses; }
    void start(quint64 press, const QString &id, const AudioData &audio);
    void fail(quint64 press, const QString &id, const Error &error);
    void finish(quint64 press);

    ServiceClient m_client;
    DesktopAdapter &m_adapter;
    std::function<void()> m_signOut;
    bool m_loaded = false;
    QList<HistoryRow *> m_rows;
    QString m_message;
    QString m_playing;
    QString m_fetching;
    std::optional<EntryError> m_entryError;
    QHash<QString, AudioData> m_audio;
    quint64 m_presses = 0;
    // Last, so that it goes first, while what its signals reach still stands.
    std::unique_ptr<RecordingPlayer> m_player;
};

} // namespace parlora
