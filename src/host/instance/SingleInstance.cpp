#include "src/host/instance/SingleInstance.h"

#include "src/host/instance/InstanceSocketPath.h"
#include "src/host/instance/LaunchHandOver.h"
#include "src/host/instance/LaunchMessage.h"
#include "src/host/instance/Logging.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace parlora::host {
namespace {

using namespace std::chrono_literals;

// How long one step of a hand-over may take.
constexpr auto handOverPatience = 2s;
// How long a launch waits for another that holds the lock to start listening. Listening comes
// right after the lock, so only a copy that hangs or lost its socket file makes it run out.
constexpr auto startingPatience = 2s;
constexpr auto retryInterval = 10ms;

InstanceClaim unguarded()
{
    qCWarning(lcInstance) << "running without single-instance guard";
    return { InstanceClaim::Outcome::Unguarded, nullptr };
}

QByteArray workingDirectory()
{
    std::error_code failure;
    const std::filesystem::path current = std::filesystem::current_path(failure);
    return failure ? QByteArray() : QByteArray::fromStdString(current.native());
}

} // namespace

InstanceClaim claimSingleInstance(const QString &socketPath, const QByteArrayList &arguments)
{
    const QByteArray message = encodeLaunchMessage(workingDirectory(), arguments);
    std::optional<InstanceLock> lock;
    const auto deadline = std::chrono::steady_clock::now() + startingPatience;
    // The lock decides who becomes the running copy; whoever does not get it hands over once
    // the holder listens.
    for (;;) {
        switch (handOverLaunch(socketPath, message, handOverPatience)) {
        case HandOver::Done:
            qCInfo(lcInstance) << "handed this launch to the running copy";
            return { InstanceClaim::Outcome::HandedOver, nullptr };
        case HandOver::Failed:
            return unguarded();
        case HandOver::NobodyListening:
            break;
        }
        if (!lock && !(lock = InstanceLock::open(instanceLockPath(socketPath))))
            return unguarded();
        if (lock->tryTake()) {
            auto listener = InstanceListener::listen(socketPath, std::move(*lock));
            if (!listener)
                return unguarded();
            return { InstanceClaim::Outcome::Guarded, std::move(listener) };
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            qCWarning(lcInstance) << "another launch holds the lock but does not listen at" << socketPath;
            return unguarded();
        }
        std::this_thread::sleep_for(retryInterval);
    }
}

} // namespace parlora::host
