#pragma once

#include "ui/core/keptclips/ClipJournal.h"
#include "ui/core/keptclips/KeptClip.h"
#include "ui/core/service/Records.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace parlora {

// The clips kept to be sent again, one file each in a folder only the user can open. Holds no
// state but the folder, so that every window may have its own store on the same folder. Use it on
// one thread; failures to read or write are logged, never thrown.
class KeptClipStore
{
public:
    static constexpr int maxClips = 20;
    static constexpr std::chrono::days maxAge { 7 };

    using Clock = std::function<QDateTime()>;

    // The wall clock when `now` is empty.
    explicit KeptClipStore(QString folder, Clock now = {});

    // <data dir>/Parlora/kept-clips, the data dir honouring $XDG_DATA_HOME.
    static QString defaultFolder();

    // Writes the clip for `account`, whole or not at all, then drops clips past the limits, oldest
    // first. None when it could not be written.
    std::optional<KeptClip> keep(const QString &account, const AudioData &sound, std::chrono::milliseconds length);

    // The journal of a dictation of `account` beginning now, in this store's folder.
    std::unique_ptr<ClipJournal> startJournal(const QString &account, const QString &mediaType) const;
    // Keeps what dictations of an earlier run left when that run ended before they did (a crash, a
    // kill, a power cut), each as a clip of its account recorded when the dictation began; drops
    // what holds no whole chunk. Call it at start-up, before any dictation begins.
    void recoverInterrupted();
    // The account's clips, newest first, after dropping those past the limits.
    QList<KeptClip> list(const QString &account);

    // The sound of a clip that `account` recorded; none for another account's or a missing one.
    std::optional<AudioData> sound(const QString &id, const QString &account) const;

    void remove(const QString &id);
    // Every clip of every account, and any dictation's journal.
    void clear();

    QString folder() const { return m_folder; }

private:
    struct Found {
        KeptClip clip;
        QString path;
    };

    // Every readable clip, oldest first.
    QList<Found> all() const;
    std::optional<KeptClip> write(KeptClip clip, const QByteArray &sound);
    void dropPastLimits();
    QString pathOf(const QString &id) const;

    QString m_folder;
    Clock m_now;
};

} // namespace parlora
