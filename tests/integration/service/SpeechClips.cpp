/*
 * Makes audio clips by running espeak-ng and ffmpeg and reading back the files they write to one
 * temporary folder, which is removed when the process ends. A tool that fails marks the running
 * test as failed, and the clip is then empty.
 */
#include "tests/integration/service/SpeechClips.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace parlora::test {
namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait also fails for a program that could not be started, so a missing tool is reported
    // here too.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int clipCount = 0;

QString nextPath(const char *suffix)
{
    // One counter serves all suffixes: a first speech clip takes 1.wav and then 2.out.
    return workDir().filePath(QString::number(++clipCount) + suffix);
}

} // namespace

QByteArray ffmpegClip(const QStringList &inputArguments, const QStringList &outputArguments)
{
    const QString out = nextPath(".out");
    if (!run("ffmpeg",
            QStringList { "-y", "-loglevel", "error" } + inputArguments + outputArguments + QStringList { out }))
        return {};
    return readFile(out);
}

QByteArray speechClip(const QString &text)
{
    static QHash<QString, QByteArray> made;
    if (const auto it = made.constFind(text); it != made.constEnd())
        return *it;
    const QString wav = nextPath(".wav");
    if (!run("espeak-ng", { "-v", "en-us", "-w", wav, text }))
        return {};
    QByteArray clip = ffmpegClip({ "-i", wav }, { "-c:a", "libopus", "-f", "webm" });
    made.insert(text, clip);
    return clip;
}

} // namespace parlora::test
