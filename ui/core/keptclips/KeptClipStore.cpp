/*
 * Keeps clips as files named by a random id, with the folder as the only record of which exist.
 * keep() and recoverInterrupted() both end in write(), which assigns the id, writes the file and
 * then trims the folder. list() trims as well, then picks one account's clips from the sorted
 * result of all(). Journals lie in the same folder and are told apart by their suffix. An id
 * passed in by a caller goes through isClipId() before a file is touched.
 */
#include "ui/core/keptclips/KeptClipStore.h"

#include "base/BuildConfig.h"
#include "base/WholeFile.h"
#include "ui/core/keptclips/ClipFile.h"
#include "ui/core/keptclips/ClipJournal.h"
#include "ui/core/keptclips/Logging.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <tuple>

namespace parlora {
namespace {

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// On a folder, the execute permission is what allows entering it.
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;
const QString suffix = QStringLiteral(".clip");

// Ids come back from the page: only names this store makes reach the file system.
bool isClipId(const QString &id)
{
    // This is the form QUuid::Id128 gives: lower-case hex digits without dashes or braces.
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
    return shape.match(id).hasMatch();
}

} // namespace

// Calling an empty std::function throws, so m_now is given a callable in either case.
KeptClipStore::KeptClipStore(QString folder, Clock now)
    : m_folder(std::move(folder)), m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{ }

QString KeptClipStore::defaultFolder()
{
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return dataDir + '/' + QString::fromUtf8(build::productName) + "/kept-clips";
}

std::optional<KeptClip> KeptClipStore::keep(
    const QString &account, const AudioData &sound, std::chrono::milliseconds length)
{
    // mkpath() also succeeds for a folder that is already there, so the permissions are set again
    // at each keep.
    if (!QDir().mkpath(m_folder) || !QFile::setPermissions(m_folder, ownerOnlyFolder)) {
        qCWarning(lcKeptClips) << "cannot make" << m_folder;
        return std::nullopt;
    }
    return write({ {}, account, m_now(), length, sound.mediaType }, sound.bytes);
}

// Does not create the folder: keep() has just made it, and recoverInterrupted() has found a
// journal in it.
std::optional<KeptClip> KeptClipStore::write(KeptClip clip, const QByteArray &sound)
{
    // The id becomes the file name, and all() later takes it back from there.
    clip.id = QUuid::createUuid().toString(QUuid::Id128);
    const auto written = writeWholeFile(pathOf(clip.id), clip_file::encode(clip, sound), ownerOnlyFile);
    if (!written) {
        qCWarning(lcKeptClips) << "cannot keep a clip:" << written.error();
        return std::nullopt;
    }
    qCInfo(lcKeptClips) << "kept clip" << clip.id << "of" << sound.size() << "bytes";
    // Trimming comes after the write, so the new clip counts towards the limits. A recovered clip
    // older than maxAge is dropped right here, yet the write still counts as done and its journal
    // is removed.
    dropPastLimits();
    return clip;
}

std::unique_ptr<ClipJournal> KeptClipStore::startJournal(const QString &account, const QString &mediaType) const
{
    return ClipJournal::open(m_folder, account, mediaType, m_now());
}

void KeptClipStore::recoverInterrupted()
{
    QDir folder(m_folder);
    // A running dictation's journal looks the same as an abandoned one and would be taken too,
    // hence the call before any dictation begins.
    for (const QString &name : folder.entryList({ '*' + clip_journal::suffix }, QDir::Files)) {
        const QString path = folder.filePath(name);
        QFile file(path);
        const auto contents = file.open(QIODevice::ReadOnly) ? clip_journal::read(file.readAll()) : std::nullopt;
        // If the clip can't be written, the journal stays in place for a later start to try again.
        if (contents) {
            qCInfo(lcKeptClips) << "recovered a dictation cut short," << contents->length.count() << "ms";
            // Written whole before the journal goes: a crash now at worst keeps it twice.
            if (!write({ {}, contents->account, contents->recordedAt, contents->length, contents->mediaType },
                    contents->sound))
                continue;
        }
        if (!QFile::remove(path))
            qCWarning(lcKeptClips) << "cannot remove" << name;
    }
}

QList<KeptClip> KeptClipStore::list(const QString &account)
{
    dropPastLimits();
    QList<KeptClip> clips;
    for (const Found &found : all()) {
        // all() gives the oldest first, so prepending turns the order round to newest first.
        if (found.clip.account == account)
            clips.prepend(found.clip);
    }
    return clips;
}

std::optional<AudioData> KeptClipStore::sound(const QString &id, const QString &account) const
{
    if (!isClipId(id))
        return std::nullopt;
    const QString path = pathOf(id);
    // The account is compared using the description alone, so another account's sound is not
    // loaded.
    const auto description = clip_file::readDescription(path);
    if (!description || description->account != account)
        return std::nullopt;
    return clip_file::readSound(path);
}

void KeptClipStore::remove(const QString &id)
{
    // A clip that is already gone is passed over without a warning, so removing it twice is quiet.
    if (isClipId(id) && QFile::exists(pathOf(id)) && !QFile::remove(pathOf(id)))
        qCWarning(lcKeptClips) << "cannot remove clip" << id;
}

void KeptClipStore::clear()
{
    QDir folder(m_folder);
    // A journal still being written loses its name here, while its writer goes on with the open
    // descriptor until the dictation ends.
    for (const QString &name : folder.entryList({ '*' + suffix, '*' + clip_journal::suffix }, QDir::Files)) {
        if (!folder.remove(name))
            qCWarning(lcKeptClips) << "cannot remove" << name;
    }
}

QList<KeptClipStore::Found> KeptClipStore::all() const
{
    const QDir folder(m_folder);
    QList<Found> found;
    for (const QString &name : folder.entryList({ '*' + suffix }, QDir::Files)) {
        const QString id = name.chopped(suffix.size());
        if (!isClipId(id))
            continue;
        const QString path = folder.filePath(name);
        if (auto clip = clip_file::readDescription(path)) {
            // The description holds no id, so the file name supplies it.
            clip->id = id;
            found.append({ std::move(*clip), path });
        }
    }
    // The id settles the order of clips recorded at the same millisecond, so the same files always
    // sort alike.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return std::tie(a.clip.recordedAt, a.clip.id) < std::tie(b.clip.recordedAt, b.clip.id);
    });
    return found;
}

// Works on the whole folder, so the clips of all accounts share one count. A file that can't be
// removed is met again by the next call.
void KeptClipStore::dropPastLimits()
{
    // maxAge of 7 days becomes 604800 seconds; a clip exactly that old is still kept.
    const QDateTime oldestKept = m_now().addSecs(-std::chrono::seconds(maxAge).count());
    const QList<Found> clips = all();
    for (qsizetype index = 0; index < clips.size(); ++index) {
        // Compares the clips from this one to the newest with the limit. With 22 clips, index 0
        // sees 22 and index 1 sees 21, so both go; index 2 sees 20 and stays.
        const bool tooMany = clips.size() - index > maxClips;
        const Found &clip = clips[index];
        if (!tooMany && clip.clip.recordedAt >= oldestKept)
            continue;
        if (QFile::remove(clip.path))
            qCInfo(lcKeptClips) << "dropped clip" << clip.clip.id << (tooMany ? "past the count" : "past its age");
    }
}

QString KeptClipStore::pathOf(const QString &id) const
{
    return m_folder + '/' + id + suffix;
}

} // namespace parlora
