// The settings file on a disk that fails under it: full, or mounted read-only. Mounting needs
// root, which the test suite runs as.
#include "tests/support/QtPrinters.h"
#include "ui/core/settings/SettingsKeys.h"
#include "ui/core/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace parlora;

namespace {

// True only if the program started, ended by itself within ten seconds and returned 0. The exit
// status is checked before the code because a crashed process has no meaningful exit code.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A folder mounted for one test and unmounted after it, whatever happens.
class Mounted
{
public:
    explicit Mounted(QString folder) : m_folder(std::move(folder)) { }
    ~Mounted()
    {
        // A lazy unmount detaches the folder at once, even if a file on it is still open.
        if (m_mounted)
            run("umount", { "--lazy", m_folder });
    }
    Mounted(const Mounted &) = delete;
    Mounted &operator=(const Mounted &) = delete;

    bool mount(const QStringList &arguments) { return m_mounted = run("mount", arguments + QStringList { m_folder }); }
    // Leaves m_mounted alone: when a remount fails, the first mount is still there and has to be
    // unmounted.
    bool remount(const QStringList &arguments) { return run("mount", arguments + QStringList { m_folder }); }

private:
    QString m_folder;
    bool m_mounted = false;
};

void fillUp(const QString &folder)
{
    QFile filler(folder + "/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // Flushing after each block pushes it out of QFile's buffer, so a full disk shows at once as a
    // failed write or flush. On the 64 KiB tmpfs below, at most 16 of these blocks fit.
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) { }
}

TEST(SettingsDiskFaultsTest, AFullOrReadOnlyDiskLosesTheChangeAndKeepsWhatTheFileHeld)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    const struct {
        const char *name;
        std::function<void(Mounted &, const QString &)> fault;
    } cases[] = {
        { "full disk", [](Mounted &, const QString &folder) { fillUp(folder); } },
        { "read-only folder",
            [](Mounted &mount, const QString &) {
                ASSERT_TRUE(mount.remount({ "-o", "remount,ro" }));
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Parlora");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Declared after dir, so it is destroyed first: the folder is unmounted before
        // QTemporaryDir deletes the tree that holds it.
        Mounted mount(folder);
        ASSERT_TRUE(mount.mount({ "-t", "tmpfs", "-o", "size=64k,mode=0700", "tmpfs" }));
        SettingsStore store(folder + "/settings.json");
        store.set(settings_keys::token, "signed-in");
        ASSERT_EQ(store.get(settings_keys::token), "signed-in");

        // An ASSERT inside the fault returns only from the fault itself; this check ends the test
        // when the disk could not be made to fail.
        ASSERT_NO_FATAL_FAILURE(c.fault(mount, folder));
        store.set(settings_keys::tone, "formal");

        // The change did not land, and the file still holds the sign-in whole.
        EXPECT_EQ(store.get(settings_keys::tone), std::nullopt);
        EXPECT_EQ(store.get(settings_keys::token), "signed-in");
    }
}

} // namespace
