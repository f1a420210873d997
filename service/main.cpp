#include "service/Log.h"
#include "service/Options.h"
#include "service/Service.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

using namespace parlora::service;

int main(int argc, char **argv)
{
    auto command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!command) {
        std::cerr << "parlora-service: " << command.error() << "\nTry 'parlora-service --help'.\n";
        return 2;
    }
    if (command.value().help) {
        std::cout << helpText();
        return 0;
    }

    // SIGINT and SIGTERM are taken by one waiting thread, never by a handler interrupting a
    // request: every other thread inherits this mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto service = Service::open(command.value().config);
    if (!service) {
        logError(service.error());
        return 1;
    }
    const auto port = service.value()->bind();
    if (!port) {
        logError(port.error());
        return 1;
    }
    std::cout << "parlora-service listening on http://" << command.value().config.host << ':' << port.value()
              << std::endl;

    std::atomic<bool> finished = false;
    std::thread signalWaiter([&stopSignals, &service, &finished] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // A signal that came before the server started listening must still stop it.
        while (!finished) {
            service.value()->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    service.value()->run();
    finished = true;
    // run() also ends when the server fails; wake the waiter so that it can be joined.
    ::kill(::getpid(), SIGTERM);
    signalWaiter.join();
    logInfo("stopped");
    return 0;
}
