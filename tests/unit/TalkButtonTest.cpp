/*
 * Loads the talk button's QML in a real window and sends it mouse and key events, then follows
 * what they do through RecordScreen's talk state. A press asks the fake microphone for access;
 * speakFor() grants it and moves sound and fake time forward together, and the end of a recording
 * leads to one transcription request. How long the press lasted decides what the release means:
 * after a short tap the recording goes on until the next tap, after a long hold it ends.
 */
#include "tests/support/Await.h"
#include "tests/support/FakeMicrophone.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScreenParts.h"
#include "tests/unit/RecordServiceFixture.h"
#include "ui/main/record/RecordScreen.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>

// The QML module is a static plugin, which nothing else refers to by symbol; without this line the
// linker could leave it out and its types would not be found.
Q_IMPORT_QML_PLUGIN(Parlora_MainPlugin)

using namespace parlora;
using namespace parlora::test;
using namespace std::chrono_literals;

namespace {

// The talk button's view on screen: what the pointer and the keys do to it.
class TalkButtonTest : public RecordServiceFixture
{
protected:
    void SetUp() override
    {
        // A finished recording is sent here, and without a good answer the screen could not reach
        // Done.
        answers["POST /v1/transcribe"] = TestResponse::json(200, R"({"text":"Hello","word_count":1})");
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        // Initial properties are applied while the root object is created, so they have to be set
        // before setSource() loads it.
        view.setInitialProperties({ { "screen", QVariant::fromValue<QObject *>(&screen) } });
        view.setSource(QUrl(QStringLiteral("qrc:/parlora/ui/main/record/TalkButton.qml")));
        ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
        view.resize(240, 200);
        view.show();
        view.requestActivate();
        // Qt Quick gives an item active focus only in an active window, and the key tests depend
        // on that focus.
        ASSERT_TRUE(waitUntil([&] { return view.isActive(); }));
    }

    QPoint circleCentre() const { return { view.width() / 2, 56 }; }
    // With the window at 240 by 200 this is (120, 198), near the lower edge and off the button.
    QPoint below() const { return { view.width() / 2, view.height() - 2 }; }

    void mouse(QEvent::Type type, QPoint at)
    {
        // Qt separates the button that caused an event from those still down after it: a move is
        // caused by none but has the left one held, and a release is caused by the left one and
        // leaves none held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }

    void click(QPoint at)
    {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
    }

    // Grants the microphone the press asked for and lets `held` pass with speech.
    void speakFor(std::chrono::milliseconds held)
    {
        ASSERT_TRUE(waitUntil([&] { return microphone.pendingRequests() == 1; }));
        stream = microphone.grant();
        ASSERT_TRUE(waitUntil([&] { return screen.talkState() == RecordScreen::Talk::Recording; }));
        // Sound and clock advance in equal steps, so 400 ms takes eight rounds. A length that
        // isn't a multiple of 50 ms is rounded up.
        for (auto spoken = 0ms; spoken < held; spoken += 50ms) {
            stream.lock()->speak(50ms);
            adapter.time->advance(50ms);
        }
    }

    void key(QEvent::Type type, bool autoRepeat = false)
    {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QCoreApplication::sendEvent(&view, &event);
    }

    FakeMicrophone microphone;
    // Weak, so the test doesn't keep the stream alive. lock() gives null once the last owner is
    // gone, so use it only while a recording runs.
    std::weak_ptr<FakeAudioStream> stream;
    ScreenParts parts { adapter };
    // Declared before the view, so the QML items that point to the screen are destroyed first.
    RecordScreen screen { { parts.context(client), microphone.getStream(), adapter.time } };
    QQuickView view;
};

TEST_F(TalkButtonTest, ThePointerLeavingAHeldButtonEndsTheRecording)
{
    mouse(QEvent::MouseButtonPress, circleCentre());
    speakFor(400ms);
    mouse(QEvent::MouseMove, below());
    EXPECT_TRUE(waitUntil([&] { return screen.talkState() == RecordScreen::Talk::Done; }));
    // The recording has already ended by now, and this late release must not cause a second
    // request.
    mouse(QEvent::MouseButtonRelease, below());
    EXPECT_EQ(requestsTo("POST /v1/transcribe").size(), 1);
}

TEST_F(TalkButtonTest, AHoldInAScrollingPageLastsUntilTheReleaseWhenThePointerMovesOnTheButton)
{
    // The button as the window holds it: inside a page that scrolls.
    QQmlComponent component(view.engine());
    // A child of a Flickable sits in its content item, so the button reaches the page's `talk`
    // property through parent.parent.
    component.setData("import QtQuick\nimport \"qrc:/parlora/ui/main/record\"\n"
                      "Flickable { width: 240; height: 200; contentHeight: 2000; required property QtObject talk\n"
                      "TalkButton { width: 240; screen: parent.parent.talk } }",
        QUrl(QStringLiteral("qrc:/parlora/ui/test.qml")));
    std::unique_ptr<QObject> page(
        component.createWithInitialProperties({ { "talk", QVariant::fromValue<QObject *>(&screen) } }));
    ASSERT_TRUE(page) << component.errorString().toStdString();
    auto *pageItem = qobject_cast<QQuickItem *>(page.get());
    // This sets the visual parent only; the unique_ptr still owns the page.
    pageItem->setParentItem(view.contentItem());
    // Raises the page above the button that SetUp() loaded at the same place, so that the page
    // gets the events.
    pageItem->setZ(1);

    mouse(QEvent::MouseButtonPress, circleCentre());
    speakFor(400ms);
    // A few pixels down, and more, still on the button: enough for the page to want a drag.
    for (int down = 4; down <= 24; down += 4)
        mouse(QEvent::MouseMove, circleCentre() + QPoint(0, down));
    test::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(screen.talkState(), RecordScreen::Talk::Recording);
    mouse(QEvent::MouseButtonRelease, circleCentre() + QPoint(0, 24));
    EXPECT_TRUE(waitUntil([&] { return screen.talkState() == RecordScreen::Talk::Done; }));
    EXPECT_EQ(requestsTo("POST /v1/transcribe").size(), 1);
}

TEST_F(TalkButtonTest, ATapStartsAndTheNextTapStops)
{
    mouse(QEvent::MouseButtonPress, circleCentre());
    // 100 ms counts as a tap, so the release leaves the recording running, unlike the 400 ms holds
    // above.
    speakFor(100ms);
    mouse(QEvent::MouseButtonRelease, circleCentre());
    EXPECT_EQ(screen.talkState(), RecordScreen::Talk::Recording);
    click(circleCentre());
    EXPECT_TRUE(waitUntil([&] { return screen.talkState() == RecordScreen::Talk::Done; }));
}

TEST_F(TalkButtonTest, SpaceHeldWithAutoRepeatIsOnePress)
{
    // The refused request leaves an error message on the screen; its disappearance later shows
    // that the key press arrived.
    click(circleCentre());
    ASSERT_TRUE(waitUntil([&] { return microphone.pendingRequests() == 1; }));
    microphone.refuse();
    ASSERT_TRUE(waitUntil([&] { return screen.talkState() == RecordScreen::Talk::Failed; }));
    EXPECT_EQ(screen.message(), "Microphone access was denied. Allow it in your browser or system settings.");

    key(QEvent::KeyPress);
    EXPECT_EQ(screen.message(), "");
    speakFor(100ms);
    // The key's repeats are no presses: a press now would stop the recording.
    key(QEvent::KeyPress, true);
    // A held key repeats as pairs of release and press, so a repeated release must be ignored as
    // well.
    key(QEvent::KeyRelease, true);
    key(QEvent::KeyPress, true);
    // Twenty steps of 50 ms add 1000 ms to the 100 ms already spoken; the label shows the 1100 ms
    // as 0:01.
    for (int piece = 0; piece < 20; ++piece) {
        stream.lock()->speak(50ms);
        adapter.time->advance(50ms);
    }
    // A round trip to the service lets every queued step of a stop run first.
    const auto usage = await<UsageRecord, ApiError>([&](auto done) { client.usage(std::move(done)); });
    ASSERT_TRUE(usage.ok());
    EXPECT_EQ(screen.talkLabel(), "Recording 0:01 · release or tap to finish");
    key(QEvent::KeyRelease);
    EXPECT_TRUE(waitUntil([&] { return screen.talkState() == RecordScreen::Talk::Done; }));
}

} // namespace
