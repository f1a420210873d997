// A separate process for the single-instance tests, since a guard must meet other processes:
//   single_instance_probe [--as-uid N] claim <socket> [argument...]
//       claims like the program does, before any Qt application exists, and prints the outcome;
//       a guarded probe serves until killed, printing "launched <last argument>" for each
//       later launch
//   single_instance_probe [--as-uid N] claim-app <application id> [argument...]
//       the same at the instance socket of the program with that identifier, for this user
//   single_instance_probe [--as-uid N] claim-together <socket> <barrier> [argument...]
//       the same, at the moment written in the file <barrier> (steady-clock nanoseconds): prints
//       "ready", waits for a shared lock on the file, then spins until that moment, so that the
//       launches running then claim in the same microsecond
//   single_instance_probe [--as-uid N] foreign-server <socket>
//       a server that does not check anything: prints "listening", then "received <n>" for the
//       bytes of its first connection
//   single_instance_probe [--as-uid N] send <socket> <message>
//       connects without any checks, sends the message and closes
#include "src/host/instance/InstanceGuard.h"
#include "src/host/instance/InstanceSocketPath.h"
#include "src/host/instance/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "single_instance_probe: %s\n", what);
    return 2;
}

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int claim(int argc, char **argv, const QString &socketPath, const QByteArrayList &arguments)
{
    using Outcome = parlora::host::InstanceClaim::Outcome;
    auto claimed = parlora::host::claimSingleInstance(socketPath, arguments);
    switch (claimed.outcome) {
    case Outcome::HandedOver:
        say("handed over");
        return 0;
    case Outcome::Unguarded:
        say("unguarded");
        return 0;
    case Outcome::Guarded:
        break;
    }
    QCoreApplication app(argc, argv);
    const auto guard = parlora::host::InstanceGuard::serve(std::move(claimed.listener));
    if (!guard)
        return fail("cannot serve");
    QObject::connect(
        guard.get(), &parlora::host::InstanceGuard::launchedAgain, [](const parlora::host::LaunchMessage &message) {
            say(("launched " + message.arguments.value(message.arguments.size() - 1)).toUtf8().constData());
        });
    say("guarded");
    return QCoreApplication::exec();
}

void waitAtBarrier(const char *path)
{
    const int barrier = ::open(path, O_RDONLY | O_CLOEXEC);
    say("ready");
    char moment[32] = {};
    if (barrier < 0 || ::flock(barrier, LOCK_SH) != 0 || ::read(barrier, moment, sizeof moment - 1) <= 0)
        std::exit(fail("no barrier"));
    const std::chrono::steady_clock::time_point start { std::chrono::nanoseconds(std::atoll(moment)) };
    while (std::chrono::steady_clock::now() < start) { }
}

int foreignServer(const QString &socketPath)
{
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    if (!server.listen(socketPath))
        return fail("cannot listen");
    say("listening");
    if (!server.waitForNewConnection(20000))
        return fail("nobody connected");
    QLocalSocket *socket = server.nextPendingConnection();
    QByteArray received;
    while (socket->state() == QLocalSocket::ConnectedState && socket->waitForReadyRead(20000))
        received += socket->readAll();
    received += socket->readAll();
    say(QByteArray("received " + QByteArray::number(received.size())).constData());
    return 0;
}

int send(const QString &socketPath, const QByteArray &message)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000))
        return fail("cannot connect");
    socket.write(message);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(5000);
    say("sent");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArrayList arguments(argv, argv + argc);
    int next = 1;
    if (argc > 2 && std::strcmp(argv[1], "--as-uid") == 0) {
        const auto uid = static_cast<uid_t>(std::atoi(argv[2]));
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
            return fail("cannot change user");
        next = 3;
    }
    if (argc < next + 2)
        return fail("usage: [--as-uid N] claim|claim-together|foreign-server|send <socket> ... | claim-app <id> ...");

    const QByteArray mode = argv[next];
    const QString socketPath = QString::fromLocal8Bit(argv[next + 1]);
    if (mode == "claim-together" && argc > next + 2)
        waitAtBarrier(argv[next + 2]);
    if (mode == "claim" || mode == "claim-together")
        return claim(argc, argv, socketPath, arguments);
    if (mode == "claim-app")
        return claim(argc, argv, parlora::host::instanceSocketPath(QString::fromLocal8Bit(argv[next + 1])), arguments);

    QCoreApplication app(argc, argv);
    if (mode == "foreign-server")
        return foreignServer(socketPath);
    if (mode == "send" && argc > next + 2)
        return send(socketPath, QByteArray(argv[next + 2]));
    return fail("unknown mode");
}
