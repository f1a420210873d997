/*
 * Checks the single-instance claim from both ends: this process can be the running copy, while
 * real child processes play later launches, successors or another user's programs. claimHere keeps
 * a guard whose signal appends to launches, and the children print their outcome as lines, so a
 * handover can be seen at the sender and at the receiver. The socket path contains this process's
 * id and the lock path follows from it; both files are cleared after each test, so the next one
 * starts from nothing. The final test starts no process and checks only how the socket's path is
 * chosen.
 */
#include "src/host/instance/SingleInstance.h"

#include "src/host/instance/InstanceGuard.h"
#include "src/host/instance/InstanceLock.h"
#include "src/host/instance/InstanceSocketPath.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace parlora;
using namespace parlora::host;
using namespace Qt::StringLiterals;
using Outcome = InstanceClaim::Outcome;

namespace {

constexpr uid_t otherUser = 65534; // nobody

// Acting as another user takes root. The suite runs as root here and in CI, so anything else
// fails these cases rather than letting them pass unchecked.
constexpr const char *rootNeeded = "needs root to act as another user; run the suite as root";

// Describes the path itself, not what a link points to, so a planted symbolic link can be compared
// before and after a claim. The struct starts zeroed, so for a missing path the mode is 0 and
// S_ISSOCK is false.
struct stat statOf(const QString &path)
{
    struct stat info {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_ino = 0;
    return info;
}

// A socket file with nothing listening, as a crashed copy leaves it.
void makeStaleSocket(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The path must be shorter than sun_path, which is 108 bytes on Linux; the zeroed struct then
    // supplies the terminating NUL.
    std::memcpy(address.sun_path, native.constData(), native.size());
    // Binding creates the file. As listen is never called and closing the descriptor does not
    // delete the file, a later connect finds a socket that refuses it.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
}

// Runs the probe executable as another launch of the program would run.
class Probe
{
public:
    explicit Probe(const QStringList &arguments, const QString &workingDirectory = {})
    {
        m_process.setWorkingDirectory(workingDirectory);
        // Returns before the probe has done anything, so a test reads its first line before
        // relying on its state. An empty working directory means that of this process.
        m_process.start(SINGLE_INSTANCE_PROBE, arguments);
    }

    // Waits for the next line it prints.
    QString nextLine()
    {
        // The end of the process also ends the wait, so a probe that stopped without printing
        // gives an empty string and the caller's comparison fails at once.
        test::waitUntil([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; });
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    // Waits for it to end; its exit status.
    int exitCode()
    {
        EXPECT_TRUE(test::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }));
        // A probe that crashed or was killed gives -1, which cannot be mistaken for the status 0
        // of a launch that ended well.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    void kill()
    {
        m_process.kill();
        // Only when the process is gone has the kernel closed its descriptors. Without this wait,
        // a claim made right after the kill could still reach the old listener.
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

class SingleInstanceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The guard goes first, as releasing it deletes its own socket file. The removals then
        // clear what a killed probe left behind, and do nothing where the path is already free.
        guard.reset();
        QFile::remove(socketPath);
        QFile::remove(lockPath);
    }

    // Becomes the running copy in this process, recording every later launch.
    void claimHere()
    {
        // The same two steps as in the probe: the claim decides the outcome and yields a listener,
        // then serve takes that listener over.
        InstanceClaim claim = claimSingleInstance(socketPath, { "/usr/bin/parlora" });
        ASSERT_EQ(claim.outcome, Outcome::Guarded);
        guard = InstanceGuard::serve(std::move(claim.listener));
        ASSERT_NE(guard, nullptr);
        // The lambda captures the fixture, which owns the guard and so outlives the connection.
        QObject::connect(guard.get(), &InstanceGuard::launchedAgain,
            [this](const LaunchMessage &message) { launches.append(message); });
    }

    // A later launch of the program, which must end at once with status 0.
    void launchAgain(const QStringList &extraArguments = {})
    {
        // "handed over" is the sender's view only. The signal may reach launches later, so tests
        // wait for the list to grow after calling this.
        Probe launch(QStringList { "claim", socketPath } + extraArguments);
        EXPECT_EQ(launch.nextLine(), "handed over");
        EXPECT_EQ(launch.exitCode(), 0);
    }

    // Starts `count` launches that claim in the same microsecond and checks that exactly one
    // becomes the running copy and hears of all the others.
    void launchTogether(int count)
    {
        // Locked while the launches start; then it tells them when to claim.
        QTemporaryFile barrier;
        ASSERT_TRUE(barrier.open());
        // Each probe asks for a shared lock on this file after printing "ready", and blocks while
        // the exclusive lock is held here.
        ASSERT_EQ(::flock(barrier.handle(), LOCK_EX), 0);

        // Held by pointer because a Probe contains a QProcess, which can be neither copied nor
        // moved.
        std::vector<std::unique_ptr<Probe>> probes;
        probes.reserve(count);
        for (int i = 0; i < count; ++i) {
            // The label comes last because a guarded probe prints only the last argument of each
            // later launch.
            probes.push_back(std::make_unique<Probe>(
                QStringList { "claim-together", socketPath, barrier.fileName(), u"launch-%1"_s.arg(i) }));
        }
        for (const auto &probe : probes)
            ASSERT_EQ(probe->nextLine(), "ready");
        // The 20 ms give every probe time to wake, read the moment and start spinning. At a clock
        // reading of 5000000000 ns the file receives 5020000000. This relies on the steady clock
        // being the same for all processes of the machine, as it is on Linux.
        const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        barrier.write(QByteArray::number(qint64(std::chrono::nanoseconds(start.time_since_epoch()).count())));
        // The moment must be in the file before the lock is released, since a probe that reads an
        // empty file exits with "no barrier".
        ASSERT_TRUE(barrier.flush());
        ASSERT_EQ(::flock(barrier.handle(), LOCK_UN), 0);

        std::vector<int> running;
        QStringList expectedLaunches;
        for (int i = 0; i < count; ++i) {
            const QString outcome = probes[i]->nextLine();
            if (outcome == "guarded") {
                running.push_back(i);
                continue;
            }
            EXPECT_EQ(outcome, "handed over") << "launch " << i;
            EXPECT_EQ(probes[i]->exitCode(), 0) << "launch " << i;
            expectedLaunches.append(u"launched launch-%1"_s.arg(i));
        }
        // This has to stop the helper on failure, because running[0] is used below.
        ASSERT_EQ(running.size(), 1u) << "launches that became the running copy: " << ::testing::PrintToString(running);

        QStringList launched;
        // The running copy prints one line for each launch that handed over: nine for a count of
        // ten.
        for (int i = 0; i < count - 1; ++i)
            launched.append(probes[running[0]]->nextLine());
        // Handovers arrive in no fixed order, so both lists are sorted before they are compared.
        launched.sort();
        expectedLaunches.sort();
        EXPECT_EQ(launched, expectedLaunches);
        // A guarded probe serves until it is killed, so it would not end by itself.
        probes[running[0]]->kill();
    }

    // A connection that sends `bytes` directly, without the program's own checks.
    void sendRaw(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(bytes);
        // Bytes still queued are written before the connection closes, so the whole message goes
        // out even though nothing waits for the write itself.
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(5000);
    }

    // In a folder every user may enter, as the program's own path may be, so that another user's
    // processes can try what they would there.
    const QString socketPath = u"/tmp/test_parlora_instance_%1_si.sock"_s.arg(QCoreApplication::applicationPid());
    // Initialised from socketPath, which therefore has to be declared above it.
    const QString lockPath = instanceLockPath(socketPath);
    // Members are destroyed in reverse order, launches before guard. TearDown resets the guard
    // earlier, while the list its signal appends to still exists.
    std::unique_ptr<InstanceGuard> guard;
    QList<LaunchMessage> launches;
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsOverItsCommandLineAndEnds)
{
    claimHere();
    const struct stat socketFile = statOf(socketPath);
    EXPECT_TRUE(S_ISSOCK(socketFile.st_mode));
    EXPECT_EQ(socketFile.st_mode & 0777, 0700u) << "only our own user may connect";

    QTemporaryDir workingDirectory;
    // The child gets a folder of its own and an argument outside ASCII, so the values checked
    // below can only have come through the message, with their encoding intact.
    Probe launch({ "claim", socketPath, u"naïve café"_s, "--flag" }, workingDirectory.path());
    EXPECT_EQ(launch.nextLine(), "handed over");
    EXPECT_EQ(launch.exitCode(), 0);

    ASSERT_TRUE(test::waitUntil([&] { return !launches.isEmpty(); }));
    ASSERT_EQ(launches.size(), 1);
    // The child reports its folder with symbolic links resolved, so the expected path is resolved
    // too, in case the temporary folder lies behind a link.
    EXPECT_EQ(launches[0].workingDirectory, QFileInfo(workingDirectory.path()).canonicalFilePath());
    EXPECT_EQ(
        launches[0].arguments, (QStringList { SINGLE_INSTANCE_PROBE, "claim", socketPath, u"naïve café"_s, "--flag" }));

    guard.reset();
    EXPECT_FALSE(QFileInfo::exists(socketPath)) << "releasing the guard deletes the socket file";
}

TEST_F(SingleInstanceTest, AfterReleaseTheNextLaunchRunsAndServesLaterOnesWhileThisCopyLives)
{
    claimHere();
    // Unlike a reset, this keeps the guard object alive, so the test can tell that the old copy no
    // longer hears of launches.
    guard->release();
    EXPECT_FALSE(QFileInfo::exists(socketPath));

    Probe successor({ "claim", socketPath });
    ASSERT_EQ(successor.nextLine(), "guarded");
    launchAgain({ "--after-release" });
    EXPECT_EQ(successor.nextLine(), "launched --after-release");
    successor.kill();
    EXPECT_TRUE(launches.isEmpty()) << "the released copy heard nothing";
}

TEST_F(SingleInstanceTest, AReleasedClaimIsTakenBackUnlessAnotherLaunchHasItNow)
{
    claimHere();
    guard->release();
    ASSERT_TRUE(guard->resume());
    launchAgain({ "--after-resume" });
    ASSERT_TRUE(test::waitUntil([&] { return launches.size() == 1; }));
    EXPECT_EQ(launches[0].arguments.last(), "--after-resume");

    guard->release();
    Probe successor({ "claim", socketPath });
    ASSERT_EQ(successor.nextLine(), "guarded");
    // The successor is listening by now, so the claim stays with it. The launch that follows must
    // reach the successor, and the count of launches here stays at the one from the first resume.
    EXPECT_FALSE(guard->resume());
    launchAgain({ "--to-the-successor" });
    EXPECT_EQ(successor.nextLine(), "launched --to-the-successor");
    successor.kill();
    EXPECT_EQ(launches.size(), 1);
}

// A lost race shows only when the launches really overlap, which a busy machine with two
// cores may not give every time: a few rounds make it show.
TEST_F(SingleInstanceTest, OfTenLaunchesAtOnceOneRunsAndTheOthersHandOverToIt)
{
    // The fixture is not torn down between rounds. From the second round on, the socket file of
    // the copy killed in the round before is still there, so the ten launches also compete to
    // replace a stale socket.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(launchTogether(10));
    }
}

TEST_F(SingleInstanceTest, ALaunchWhileAnotherHoldsTheLockWithoutListeningRunsUnguarded)
{
    // As a copy that hangs between taking the lock and listening.
    std::optional<InstanceLock> held = InstanceLock::open(lockPath);
    // The lock stays taken until held goes out of scope at the end of the test. Meanwhile the
    // probe can neither get the lock nor find a listener to hand over to.
    ASSERT_TRUE(held && held->tryTake());

    Probe launch({ "claim", socketPath });
    EXPECT_EQ(launch.nextLine(), "unguarded");
    EXPECT_EQ(launch.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(socketPath)) << "it did not become a second running copy";
}

TEST_F(SingleInstanceTest, TheSocketOfAKilledCopyIsReplaced)
{
    Probe crashed({ "claim", socketPath });
    ASSERT_EQ(crashed.nextLine(), "guarded");
    crashed.kill();
    // A killed process cannot clean up, so its socket file is still there. This makes sure the
    // claim below really meets a leftover.
    ASSERT_TRUE(S_ISSOCK(statOf(socketPath).st_mode));

    claimHere();
    // Being guarded is not enough: this launch shows that the path now leads to the new listener.
    launchAgain();
    EXPECT_TRUE(test::waitUntil([&] { return launches.size() == 1; }));
}

TEST_F(SingleInstanceTest, FilesThatAreNotOursAreLeftAloneAndWeRunUnguarded)
{
    const struct {
        const char *what;
        bool needsRoot; // to make a file that belongs to someone else
        // The path whose file must stay as it was. It refers to a member of the fixture, which
        // outlives the table.
        const QString &path;
        std::function<void()> make;
    } cases[] = {
        { "a regular file at the socket path", false, socketPath,
            [&] {
                QFile file(socketPath);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            } },
        { "a symbolic link to a stale socket", false, socketPath,
            [&] {
                // A stale socket of our own is replaced when it lies at the path itself; here it
                // is reached through a link, and the link has to stay.
                makeStaleSocket(socketPath + ".target");
                ASSERT_TRUE(QFile::link(socketPath + ".target", socketPath));
            } },
        { "another user's stale socket", true, socketPath,
            [&] {
                makeStaleSocket(socketPath);
                // Changes the owner of the file itself without following links. Giving a file to
                // another user takes root, hence needsRoot.
                ASSERT_EQ(::lchown(QFile::encodeName(socketPath).constData(), otherUser, otherUser), 0);
            } },
        { "a symbolic link as the lock file", false, lockPath,
            [&] {
                QFile target(socketPath + ".target");
                ASSERT_TRUE(target.open(QIODevice::WriteOnly));
                ASSERT_TRUE(QFile::link(socketPath + ".target", lockPath));
            } },
        { "a directory as the lock file", false, lockPath, [&] { ASSERT_TRUE(QDir().mkdir(lockPath)); } },
        { "another user's lock file", true, lockPath,
            [&] {
                QFile file(lockPath);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_EQ(::lchown(QFile::encodeName(lockPath).constData(), otherUser, otherUser), 0);
            } },
    };
    for (const auto &c : cases) {
        if (c.needsRoot && ::geteuid() != 0) {
            ADD_FAILURE() << c.what << ": " << rootNeeded;
            // Only this case is given up; the ones that need no root still run.
            continue;
        }
        c.make();
        // Inode, mode and owner are compared before and after the claim. A file that was deleted
        // and made anew, changed in type or permissions, or given to someone else would differ in
        // one of them.
        const struct stat before = statOf(c.path);

        const InstanceClaim claimed = claimSingleInstance(socketPath, { "/usr/bin/parlora" });
        EXPECT_EQ(claimed.outcome, Outcome::Unguarded) << c.what;
        EXPECT_EQ(claimed.listener, nullptr) << c.what;
        const struct stat after = statOf(c.path);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.what;

        QFile::remove(socketPath);
        QFile::remove(socketPath + ".target");
        // Clears both paths for the next case, whichever kind of file it planted. rmdir handles
        // only the directory and remove only files and links, so the call that does not fit
        // changes nothing.
        QDir().rmdir(lockPath);
        QFile::remove(lockPath);
    }
}

TEST_F(SingleInstanceTest, ALaunchSendsNothingToAnotherUsersServer)
{
    ASSERT_EQ(::geteuid(), 0u) << rootNeeded;
    Probe foreign({ "--as-uid", QString::number(otherUser), "foreign-server", socketPath });
    ASSERT_EQ(foreign.nextLine(), "listening");

    const InstanceClaim claimed = claimSingleInstance(socketPath, { "/usr/bin/parlora", "secret" });
    EXPECT_EQ(claimed.outcome, Outcome::Unguarded);
    // The server prints this only after accepting a connection, and otherwise fails with "nobody
    // connected". The line therefore shows that the claim did connect, and closed again without
    // sending a byte.
    EXPECT_EQ(foreign.nextLine(), "received 0");
    EXPECT_EQ(foreign.exitCode(), 0);
}

TEST_F(SingleInstanceTest, AnotherUsersLaunchCannotReachOursAndRunsOnItsOwn)
{
    ASSERT_EQ(::geteuid(), 0u) << rootNeeded;
    claimHere();

    Probe other({ "--as-uid", QString::number(otherUser), "claim", socketPath, "--other" });
    // The other user's launch neither fails nor hands over: it goes on without a guard and ends
    // with status 0.
    EXPECT_EQ(other.nextLine(), "unguarded");
    EXPECT_EQ(other.exitCode(), 0);
    launchAgain({ "--ours" });

    // Launches are served in order, so the other user's would have come first.
    ASSERT_TRUE(test::waitUntil([&] { return !launches.isEmpty(); }));
    EXPECT_EQ(launches[0].arguments.last(), "--ours");
}

TEST_F(SingleInstanceTest, ConnectionsFromAnotherUserAreIgnored)
{
    ASSERT_EQ(::geteuid(), 0u) << rootNeeded;
    claimHere();
    // As if the socket file had been left open to everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(socketPath).constData(), 0777), 0);

    // From our own user, a message without separators would count as a launch, so only the
    // sender's identity can be the reason for ignoring this one. "sent" shows that the connection
    // itself was possible.
    Probe intruder({ "--as-uid", QString::number(otherUser), "send", socketPath, "/tmp" });
    EXPECT_EQ(intruder.nextLine(), "sent");
    EXPECT_EQ(intruder.exitCode(), 0);
    launchAgain({ "--genuine" });

    // Launches are served in order, so the intruder's would have come first.
    ASSERT_TRUE(test::waitUntil([&] { return !launches.isEmpty(); }));
    EXPECT_EQ(launches[0].arguments, (QStringList { SINGLE_INSTANCE_PROBE, "claim", socketPath, "--genuine" }));
}

TEST_F(SingleInstanceTest, OnlyAWholeUtf8MessageReachesTheHandler)
{
    claimHere();
    sendRaw("no separator at all");
    ASSERT_TRUE(test::waitUntil([&] { return launches.size() == 1; }));
    // A message without the two NULs still counts as a launch.
    EXPECT_EQ(launches[0].workingDirectory, "");
    EXPECT_EQ(launches[0].arguments, QStringList {});

    // A message is the working directory, two NULs, then the arguments with a NUL between them.
    // The byte 0xff never occurs in UTF-8, so this one is dropped whole. The _ba literals keep the
    // NULs inside, where a plain C string would end at the first.
    sendRaw("/home/\xff\0\0/p"_ba);
    // Well-formed at its start, but the nine bytes before the filler put it nine bytes over the
    // limit.
    sendRaw("/tmp\0\0/p\0"_ba + QByteArray(InstanceGuard::maxMessageBytes, 'x'));
    sendRaw("/home\0\0/p\0--last"_ba);
    // The second entry is the third message sent here, so the two before it added nothing.
    ASSERT_TRUE(test::waitUntil([&] { return launches.size() == 2; }));
    EXPECT_EQ(launches[1].arguments, (QStringList { "/p", "--last" }));
}

TEST_F(SingleInstanceTest, AnOversizedMessageIsCutOffWhileItIsSent)
{
    // The log tells a connection cut at the size limit from one dropped for taking too long.
    static QStringList warnings;
    warnings.clear();
    QLoggingCategory::setFilterRules("parlora.instance.warning=true");
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
              if (std::string_view(context.category) == "parlora.instance")
                  warnings.append(text);
          });
    // Runs on every way out, including a failed ASSERT, so later tests get the former handler and
    // the default logging rules back.
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules({});
    });

    claimHere();
    QLocalSocket flood;
    flood.connectToServer(socketPath);
    ASSERT_TRUE(flood.waitForConnected(5000));
    const QByteArray chunk(InstanceGuard::maxMessageBytes / 4, 'x');
    EXPECT_TRUE(test::waitUntil([&] {
        // Tops up only when less than one chunk is waiting, so less than two chunks, half the
        // limit, are ever queued here. The flood passes the limit only as the other side reads it,
        // which is how the cut comes during sending.
        if (flood.bytesToWrite() < chunk.size())
            flood.write(chunk);
        return flood.state() == QLocalSocket::UnconnectedState;
    })) << "the running copy closes the connection";
    EXPECT_TRUE(launches.isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("size limit")) << warnings[0].toStdString();
}

TEST_F(SingleInstanceTest, ASilentPeerDoesNotBlockTheNextLaunch)
{
    claimHere();
    // Connects before the real launch and sends nothing, so the guard never gets a complete
    // message from it. The launch must still get through.
    QLocalSocket silent;
    silent.connectToServer(socketPath);
    ASSERT_TRUE(silent.waitForConnected(5000));

    launchAgain();
    ASSERT_TRUE(test::waitUntil([&] { return launches.size() == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }))
        << "the silent peer is dropped";
}

TEST_F(SingleInstanceTest, EachUserOfTheMachineHasAGuardOfTheirOwn)
{
    ASSERT_EQ(::geteuid(), 0u) << rootNeeded;
    const QString application = u"test.parlora-users-%1"_s.arg(QCoreApplication::applicationPid());
    // Declared before the probes, so it runs after they are destroyed and removes the files that
    // killed copies leave. The System filter is needed because QDir lists sockets only with it.
    const auto cleanUp = qScopeGuard([&] {
        for (const QString &name : QDir("/tmp").entryList({ "test_parlora_users*" }, QDir::AllEntries | QDir::System))
            QFile::remove("/tmp/" + name);
        // Our own socket may lie in the runtime folder instead of /tmp, where the pattern above
        // does not look.
        QFile::remove(instanceSocketPath(application));
        QFile::remove(instanceLockPath(instanceSocketPath(application)));
    });
    const QString other = QString::number(otherUser);

    Probe ours({ "claim-app", application });
    ASSERT_EQ(ours.nextLine(), "guarded");
    Probe theirs({ "--as-uid", other, "claim-app", application });
    ASSERT_EQ(theirs.nextLine(), "guarded") << "the other user's first launch runs guarded too";

    for (auto [who, as] :
        { std::pair { &ours, QStringList() }, std::pair { &theirs, QStringList { "--as-uid", other } } }) {
        // The user option has to come before the mode, as the probe looks for it only in its first
        // argument.
        Probe later(as + QStringList { "claim-app", application, "--later" });
        EXPECT_EQ(later.nextLine(), "handed over");
        EXPECT_EQ(who->nextLine(), "launched --later") << "each user's later launch reaches their own copy";
    }
    ours.kill();
    theirs.kill();
}

TEST_F(SingleInstanceTest, TheSocketLiesInTheUsersPrivateRuntimeFolderElseInTmpUnderTheirUid)
{
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        // An unset variable comes back as null, and is then unset again rather than left as an
        // empty string.
        if (saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);
    });
    // Dots and dashes of the identifier become underscores, and the uid keeps users apart in the
    // shared folder: for root the name ends in _si-0.sock.
    const QString inTmp = u"/tmp/app_parlora_desktop_si-%1.sock"_s.arg(::geteuid());
    const QString open = runtime.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    const struct {
        const char *what;
        QString runtimeDir;
        QString expected;
    } cases[] = {
        { "a private runtime folder", runtime.path(), runtime.filePath("app_parlora_desktop_si.sock") },
        { "none", {}, inTmp },
        { "a relative one", "run/user", inTmp },
        { "one that others may enter", open, inTmp },
        { "one that does not exist", runtime.filePath("missing"), inTmp },
        { "one too long for a socket's address", runtime.filePath(QString(120, u'x')), inTmp },
    };
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    // Index 5 is the last row, so the order of the table matters. Its folder exists and is
    // private, which leaves the length as the only reason to refuse it: the 120 characters of its
    // name alone exceed the 108 bytes of a socket address.
    ASSERT_TRUE(QDir().mkpath(cases[5].runtimeDir));
    ASSERT_EQ(::chmod(QFile::encodeName(cases[5].runtimeDir).constData(), 0700), 0);
    for (const auto &c : cases) {
        if (c.runtimeDir.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtimeDir));
        EXPECT_EQ(instanceSocketPath("app.parlora-desktop"), c.expected) << c.what;
    }
}

} // namespace
