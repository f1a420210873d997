// Prints the client's own latency from the release of the shortcut to the paste keys: the
// dictation controller with the real recording session, encoder and service client, a
// microphone fed by the benchmark and a local HTTP server that answers the transcription at
// once. ./bench/dictation-latency.sh builds and runs it.
#include "tests/support/FakeMicrophone.h"
#include "tests/support/FakeTimekeeper.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/core/settings/SettingsStore.h"
#include "ui/pill/DictationController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace parlora;
using namespace std::chrono_literals;

namespace {

// The pill window's host, answering at once; paste() notes when the keys would be pressed.
class InstantPillHost final : public PillHost
{
public:
    bool mac() const override { return false; }
    void registerShortcut(
        ShortcutRole role, const QString &, ShortcutHandler handler, Callback<Done, HostError> done) override
    {
        // The measuring loop calls this handler itself in place of a key press. Other roles are
        // acknowledged like this one, but their handlers are dropped.
        if (role == ShortcutRole::Dictate)
            shortcut = std::move(handler);
        done(Done {});
    }
    void unregisterShortcut(const QString &, Callback<Done, HostError> done) override { done(Done {}); }
    void show(Callback<Done, HostError> done) override { done(Done {}); }
    void hide() override { }
    void paste(const QString &, Callback<Done, PasteFailure> done) override
    {
        // Noted before the controller hears that the paste is done, so its work after the paste
        // stays out of the latency.
        pasteKeysAt = clock.nsecsElapsed();
        done(Done {});
    }
    void copy(const QString &, Callback<Done, HostError> done) override { done(Done {}); }
    void openMain() override { }
    void rememberFocus(Callback<Done, HostError> done) override { done(Done {}); }
    void render(const QString &) override { }
    void announceShortcut(const QString &, bool) override { }
    void announceSessionExpired(const QString &) override { }
    void announceKeptClipsChanged() override { }

    // The release and the paste are both read from this one clock, so their difference is the
    // latency in nanoseconds.
    QElapsedTimer clock;
    ShortcutHandler shortcut;
    // -1 means no paste since the last release; main puts it back before each release, and a value
    // from 0 up is the time of the paste.
    qint64 pasteKeysAt = -1;
};

// Sleeps between events and looks at the condition again after each batch, so the condition has to
// be brought about by an event of this thread. One that already holds returns without handling
// any.
template <typename Condition>
void runUntil(Condition condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Text that is not a number reads as 0 and so becomes one run. At least one measured run keeps
    // the list of latencies filled, which the percentiles and the maximum below rely on.
    const int runs = std::max(1, arguments.value(1, QStringLiteral("200")).toInt());
    // At least 20 ms, the length of one piece, so that each dictation has some sound in it.
    const auto spoken = std::chrono::milliseconds(std::max(20, arguments.value(2, QStringLiteral("3000")).toInt()));

    test::TestHttpServer server([](const test::RecordedRequest &request) {
        if (request.target == "/v1/languages")
            return test::TestResponse::json(
                200, R"({"languages":[{"code":"en","name":"English"}],"auto_detect":true,"translation":true})");
        return test::TestResponse::json(200, R"({"text":"The quick brown fox.","word_count":4})");
    });
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("settings.json"));
    store.set("parlora.token", "bench");
    InstantPillHost host;
    test::FakeMicrophone microphone;
    auto time = std::make_shared<test::FakeTimekeeper>();
    // Time stamps of the key events in milliseconds, moved by hand and apart from the host's
    // clock. With 3000 ms of speech the first press is at 0, its release at 3100 and the next
    // press at 4100.
    qint64 now = 0;
    // Shared by every service client the controller asks for, so that what the first run set up in
    // it is there for the later ones.
    auto transport = std::make_shared<NetworkTransport>();
    DictationController controller({
        host,
        store,
        [&]() -> std::optional<DictationController::SignedIn> {
            return DictationController::SignedIn {
                createServiceClient({ QString::fromUtf8(server.baseUrl()), [] { return "bench"; }, transport }),
                QStringLiteral("bench"),
            };
        },
        [&](SessionOptions options) {
            // Only the microphone and the timekeeper are replaced; the controller's other options
            // reach the real session as they are.
            options.getStream = microphone.getStream();
            options.timekeeper = time;
            return createSession(std::move(options));
        },
    });
    // The loop calls the dictate handler straight away, so it has to be registered by the time
    // this returns.
    controller.start();
    host.clock.start();

    // One more run than measured: the first also connects and fetches the language catalog.
    std::vector<double> latencies;
    double first = 0;
    for (int run = 0; run <= runs; ++run) {
        host.shortcut({ KeyState::Pressed, now });
        // The microphone can be granted only once the session has asked for it.
        runUntil([&] { return microphone.pendingRequests() > 0; });
        auto stream = microphone.grant();
        // The capture's ticker runs once the microphone's samples are taken in.
        runUntil([&] { return time->runningTimers() > 0; });
        // Speech is fed as fast as the loop runs, with the fake time moved along by each piece.
        // 3000 ms makes 150 pieces; a length between two steps is rounded up, so 50 ms is spoken
        // as three pieces.
        for (auto said = 0ms; said < spoken; said += 20ms) {
            stream.lock()->speak(20ms);
            time->advance(20ms);
        }
        now += spoken.count() + 100;

        // A time left from the run before would end the wait below at once and give a negative
        // latency.
        host.pasteKeysAt = -1;
        const qint64 released = host.clock.nsecsElapsed();
        host.shortcut({ KeyState::Released, now });
        // A dictation that fails goes idle without pasting; waiting for the paste alone would then
        // never end.
        runUntil([&] { return host.pasteKeysAt >= 0 || controller.phase() == DictationPhase::Idle; });
        if (host.pasteKeysAt < 0) {
            std::fprintf(stderr, "run %d ended without pasting\n", run);
            return 1;
        }
        const double latency = milliseconds(host.pasteKeysAt - released);
        if (run == 0)
            first = latency;
        else
            latencies.push_back(latency);
        // The latency is already taken. The next press has to find the controller idle to start a
        // new dictation.
        runUntil([&] { return controller.phase() == DictationPhase::Idle; });
        // The finished session goes, and its ticker with it, before the next one starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        now += 1000;
    }

    std::sort(latencies.begin(), latencies.end());
    // Rounds the position down: of 200 sorted values, the 95% share is 0.95 * 199 = 189.05, so
    // index 189, and the median is index 99.
    const auto at = [&](double share) { return latencies[size_t(share * double(latencies.size() - 1))]; };
    std::printf("release to paste keys, %lld ms of speech (a %lld-byte upload), %d runs (target under 50 ms):\n",
        static_cast<long long>(spoken.count()), static_cast<long long>(server.requests().last().body.size()), runs);
    std::printf("  median %.2f ms   p95 %.2f ms   max %.2f ms   first dictation %.2f ms\n", at(0.5), at(0.95),
        latencies.back(), first);
    return 0;
}
