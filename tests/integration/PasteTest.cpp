/*
 * Pastes text into real windows and checks both what arrives there and what is left on the
 * clipboard. PasteService works on a thread of the pool and hands clipboard calls to the
 * application's thread, while the keys go through the X11 desktop's keyboard to whichever window
 * has the focus. So a target must be started and focused before paste() is called, and this thread
 * must keep handling events until the result is in. Some tests replace a part, such as the key
 * press, the hand-off or the clipboard, to reach moments a normal paste passes too quickly. The
 * tests share one display with its focus, clipboard and held keys, so each sets up the state it
 * depends on.
 */
#include "src/paste/PasteService.h"
#include "src/platform/x11/QtAppClip.h"
#include "src/platform/x11/X11Desktop.h"
#include "tests/support/Await.h"
#include "tests/support/DesktopTools.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace parlora;
using namespace parlora::test;

namespace {

// The keyboard the app uses: the chord comes from the focused window's class.
const std::unique_ptr<platform::Desktop> x11Desktop = platform::createX11Desktop();
// Initialised after x11Desktop, which it is built from; within one file the order of definition
// decides. Tests take its parts separately when they replace only the key press.
const paste::PasteKeyboard systemKeyboard = paste::PasteKeyboard::of(*x11Desktop);

// The paste target, started and focused, with its printed field contents and the keys it got.
class PasteTarget
{
public:
    explicit PasteTarget(const QStringList &args)
    {
        m_process.start(FOCUS_TARGET, args);
        // Connecting after start() loses nothing, since output is delivered only once this thread
        // handles events or waits on the process.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            // A read may end in the middle of a line, so the rest waits in m_pending. "text:ab"
            // followed by "c\n" is handled once, as "abc".
            m_pending += m_process.readAllStandardOutput();
            for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
                const QString line = QString::fromUtf8(m_pending.left(end));
                m_pending.remove(0, end + 1);
                // Each such line carries the field's whole contents, so it replaces m_text; mid(5)
                // cuts off "text:". Key lines are kept whole and in order, and other lines are
                // dropped.
                if (line.startsWith("text:"))
                    m_text = line.mid(5);
                else if (line.startsWith("press:") || line.startsWith("release:"))
                    m_keys.append(line);
            }
        });
        EXPECT_TRUE(focusNewWindow(m_process.processId())) << "the target never got the focus";
    }
    ~PasteTarget()
    {
        // Done while the members are still alive, because waiting can deliver last output to the
        // lambda, which writes to them.
        m_process.kill();
        m_process.waitForFinished();
    }
    const QString &text() const { return m_text; }
    const QStringList &keys() const { return m_keys; }
    // Waits for the last of the paste keys to reach the field.
    bool gotPasteKeys() const
    {
        // Both conditions are needed: a user's own Control may have been released before the
        // paste, so its release counts only once a V chord has been seen. The first one also keeps
        // last() from being called on an empty list.
        return waitUntil([this] { return !m_keys.filter("+V").isEmpty() && m_keys.last() == "release:Control"; });
    }

private:
    QProcess m_process;
    QByteArray m_pending;
    QString m_text;
    QStringList m_keys;
};

// A terminal emulator whose shell takes what is typed into a file, byte by byte without waiting
// for a newline, started and focused.
class TerminalTarget
{
public:
    explicit TerminalTarget(const QString &program, QStringList args = {})
    {
        // Without -icanon the terminal driver would hold the text back until a newline, and the
        // pasted texts have none.
        const QString command = QStringLiteral("stty -icanon; cat > '%1'").arg(typedFile());
        // "-e" and the command come after the caller's options, since the terminal takes what
        // follows "-e" as the program to run.
        m_process.start(program,
            args << "-e"
                 << "sh"
                 << "-c" << command);
        EXPECT_TRUE(focusNewWindow(m_process.processId())) << program.toStdString() << " never got the focus";
        // The shell is ready once cat has made its file.
        EXPECT_TRUE(waitUntil([this] { return QFile::exists(typedFile()); })) << program.toStdString();
    }
    ~TerminalTarget()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString typed() const
    {
        // Opened anew on each call, so polling sees the file grow. A file that can't be opened
        // reads as empty text.
        QFile file(typedFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString typedFile() const { return m_dir.filePath("typed"); }

    // Declared before the process, so the directory is removed only after the terminal has been
    // stopped.
    QTemporaryDir m_dir;
    QProcess m_process;
};

// A key the user holds down, through the same XTest keyboard the paste keys use.
class HeldKey
{
public:
    explicit HeldKey(const char *name) : m_name(QString::fromLatin1(name))
    {
        // xdotool exits with the key still down, so the press lasts until release() sends the
        // matching keyup.
        EXPECT_TRUE(runTool("xdotool", { "keydown", m_name }));
    }
    ~HeldKey() { release(); }
    void release()
    {
        // The exchange lets only the first call send keyup, so the destructor adds nothing after
        // an explicit release. Without the destructor's call, a failed assertion would leave the
        // key down for the tests that follow.
        if (std::exchange(m_held, false))
            runTool("xdotool", { "keyup", m_name });
    }

private:
    QString m_name;
    bool m_held = true;
};

// Sees each hand-off to the application's thread before it runs; `intercept` returns true to drop
// it, as an application whose event loop has ended would.
class HandOffWatch : public QObject
{
public:
    explicit HandOffWatch(std::function<bool()> intercept) : m_intercept(std::move(intercept))
    {
        qApp->installEventFilter(this);
    }
    ~HandOffWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees events for other objects of its thread too,
        // hence the check of `watched`. Queued calls arrive as MetaCall events, and m_intercept
        // runs for those alone because it stands last in the condition.
        return watched == qApp && event->type() == QEvent::MetaCall && m_intercept();
    }

private:
    std::function<bool()> m_intercept;
};

// The target app, slowed down by sanitizers and tests beside it, may take longer than a user's
// app to ask for the text: these tests are about the sequence, not about that pause.
constexpr std::chrono::milliseconds targetPatience { 1500 };

// Turns the callback of pasteText into a return value, so a test can go on with the outcome in
// hand.
Result<Done, PasteFailure> paste(paste::PasteService &service, const QString &text)
{
    return await<Done, PasteFailure>([&](auto done) { service.pasteText(text, done); });
}

class PasteTest : public ::testing::Test
{
protected:
    // Declared before the service that uses it, so the service is destroyed first.
    QThreadPool blockingPool;
    paste::PasteService service { blockingPool, systemKeyboard, targetPatience };
};

TEST_F(PasteTest, TheFocusedFieldGetsTheTextAndTheClipboardItsTextBack)
{
    // The target owns the clipboard here, so the old text has to be fetched from another process
    // before it can be put back.
    PasteTarget target({ "--clipboard-text", "what was there before" });
    const QString dictated = QString::fromUtf8("Hello from Parlora, naïve café ✓");

    auto result = paste(service, dictated);
    ASSERT_TRUE(result.ok()) << result.error().error.message.toStdString();
    // The field reports its contents through a pipe and may lag behind the result, so this is
    // polled. The clipboard is read directly, as it must be restored by the time paste() returns.
    EXPECT_TRUE(waitUntil([&] { return target.text() == dictated; })) << target.text().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "what was there before");
}

TEST_F(PasteTest, AnImageOnTheClipboardComesBackPixelForPixel)
{
    PasteTarget target({ "--clipboard-image" });
    auto result = paste(service, "caption");
    ASSERT_TRUE(result.ok()) << result.error().error.message.toStdString();
    EXPECT_TRUE(waitUntil([&] { return target.text() == "caption"; }));
    // An image may come back from the clipboard in another pixel format, and QImage treats images
    // of different formats as unequal even when they look the same.
    const QImage restored = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(restored, gradientImage());
}

TEST_F(PasteTest, AnEmptyTextRunsTheWholeSequence)
{
    PasteTarget target({ "--clipboard-text", "kept" });
    auto result = paste(service, QString());
    ASSERT_TRUE(result.ok());
    // Pasting nothing doesn't change the field, so no text line is printed, and the keys are the
    // only sign that the sequence ran.
    ASSERT_TRUE(target.gotPasteKeys()) << target.keys().join(' ').toStdString();
    EXPECT_EQ(target.keys(), QStringList({ "press:Control", "press:Ctrl+V", "release:Ctrl+V", "release:Control" }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(PasteTest, AnEmptyClipboardIsLeftEmpty)
{
    PasteTarget target({});
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(paste(service, "dictated").ok());
    EXPECT_TRUE(waitUntil([&] { return target.text() == "dictated"; }));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // mimeData() may be null, which counts as empty. The message reads `data` only when the check
    // has failed, and then it isn't null.
    EXPECT_FALSE(data && (data->hasText() || data->hasImage())) << data->formats().join(' ').toStdString();
}

TEST_F(PasteTest, ThePasteKeysWaitForTheUserToLetGoOfModifiers)
{
    struct Case {
        const char *key;
        const char *pressed;
        const char *released;
    };
    for (const Case &c :
        { Case { "ctrl", "press:Control", "release:Control" }, Case { "shift", "press:Shift", "release:Shift" } }) {
        // A new target for each case, so its list of keys starts out empty.
        PasteTarget target({});
        HeldKey held(c.key);
        // The key must have reached the target before the paste begins; otherwise the expected
        // order of keys would depend on timing.
        ASSERT_TRUE(waitUntil([&] { return target.keys().contains(c.pressed); })) << c.key;
        // The user lets go a moment after the paste keys are due.
        paste::PasteService patient(blockingPool,
            { systemKeyboard.focusedChord,
                [&held](PasteChord chord) {
                    // The release comes from a second thread because press() occupies this one. It
                    // has to be waiting for the modifier during those 150 ms for the keys to come
                    // out in order.
                    std::thread user([&held] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(150));
                        held.release();
                    });
                    auto pressed = systemKeyboard.press(chord);
                    // Joined before returning, so `held` isn't used by two threads at once or
                    // after its scope has ended.
                    user.join();
                    return pressed;
                },
                systemKeyboard.clipboard },
            targetPatience);
        ASSERT_TRUE(paste(patient, "typed").ok()) << c.key;
        ASSERT_TRUE(target.gotPasteKeys()) << c.key;
        // The user's release stands before the paste's own press. In the ctrl case Control is
        // therefore pressed twice, first by the user and then by the paste.
        EXPECT_EQ(target.keys(),
            QStringList(
                { c.pressed, c.released, "press:Control", "press:Ctrl+V", "release:Ctrl+V", "release:Control" }))
            << c.key;
        EXPECT_EQ(target.text(), "typed") << c.key;
    }
}

TEST_F(PasteTest, AModifierNeverReleasedHoldsThePasteOnlyForAWhile)
{
    PasteTarget target({});
    HeldKey shift("shift");
    ASSERT_TRUE(waitUntil([&] { return target.keys().contains("press:Shift"); }));
    ASSERT_TRUE(paste(service, "typed").ok());
    ASSERT_TRUE(target.gotPasteKeys());
    // Shift is still down when the keys are finally sent, so the target sees Ctrl+Shift+V. There
    // is no "release:Shift" in the list because `shift` lets go only at the end of the test.
    EXPECT_EQ(target.keys(),
        QStringList(
            { "press:Shift", "press:Control", "press:Ctrl+Shift+V", "release:Ctrl+Shift+V", "release:Control" }));
}

TEST_F(PasteTest, QuittingWhileAPasteWaitsForTheAppsThreadEndsIt)
{
    QGuiApplication::clipboard()->setText("the user's");
    // A service of its own, because the test destroys it in the middle of a paste.
    auto quitting = std::make_unique<paste::PasteService>(blockingPool, systemKeyboard);
    std::optional<Result<Done, PasteFailure>> result;
    // The first hand-off destroys the service and is then dropped, so the worker waits for a call
    // that will never run and must be ended by the quitting itself.
    const HandOffWatch quitOnHandOff([&] {
        quitting.reset();
        return true;
    });
    quitting->pasteText("dictated", [&](Result<Done, PasteFailure> outcome) { result.emplace(std::move(outcome)); });
    ASSERT_TRUE(waitUntil([&] { return !quitting; }));

    // This thread handles no events while it waits here, so a worker still depending on it would
    // run into the 20 seconds. `result` is read only after the pool is done.
    ASSERT_TRUE(blockingPool.waitForDone(20000)) << "the worker never returned";
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->error().error.message, "Parlora is quitting.");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's");
}

TEST_F(PasteTest, AClipboardTerminalGetsTheTextThroughCtrlShiftV)
{
    QGuiApplication::clipboard()->setText("the user's");
    TerminalTarget terminal("lxterminal", { "--no-remote" });
    // Checks first that the terminal's window class leads to this chord; with plain Ctrl+V the
    // failure would only show up as missing text.
    ASSERT_EQ(systemKeyboard.focusedChord(), PasteChord::CtrlShiftV);

    auto result = paste(service, "echo dictated into a terminal");
    ASSERT_TRUE(result.ok()) << result.error().error.message.toStdString();
    EXPECT_TRUE(waitUntil([&] { return terminal.typed() == "echo dictated into a terminal"; }))
        << terminal.typed().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's");
}

TEST_F(PasteTest, XtermGetsTheTextThroughThePrimarySelectionWhichComesBack)
{
    // Clipboard and selection get different texts, so a mix-up between the two would show in the
    // checks at the end.
    QGuiApplication::clipboard()->setText("the user's clipboard");
    QGuiApplication::clipboard()->setText("the user's selection", QClipboard::Selection);
    TerminalTarget terminal("xterm");
    // Shift+Insert makes xterm insert the primary selection, so the dictated text has to go there
    // and not to the clipboard.
    ASSERT_EQ(systemKeyboard.focusedChord(), PasteChord::ShiftInsert);

    auto result = paste(service, "ls -l");
    ASSERT_TRUE(result.ok()) << result.error().error.message.toStdString();
    EXPECT_TRUE(waitUntil([&] { return terminal.typed() == "ls -l"; })) << terminal.typed().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), "the user's selection");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's clipboard") << "the clipboard was never touched";
}

TEST(QtAppClip, AHandOffGivenUpNeverRunsLater)
{
    QGuiApplication::clipboard()->setText("the user's");
    std::stop_source quitting;
    std::thread worker;
    // The worker gives up and its frame is gone by the time the application's thread gets to the call.
    const HandOffWatch giveUpFirst([&] {
        // The stop has to be requested before the join: the worker is waiting for this very
        // thread, and joining first would block both.
        quitting.request_stop();
        worker.join();
        // Lets the call through, unlike in the quitting test, so it really runs after its caller
        // has gone and has to leave the clipboard alone.
        return false;
    });
    worker = std::thread([&quitting] {
        platform::QtAppClip clip(quitting.get_token());
        EXPECT_FALSE(clip.writeText(QStringLiteral("written by a worker long gone")).ok());
    });
    // The thread stops being joinable once the filter has joined it, so this waits until the
    // hand-off has been reached.
    ASSERT_TRUE(waitUntil([&] { return !worker.joinable(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's");
}

TEST_F(PasteTest, WithoutSyntheticKeysTheTextStaysOnTheClipboard)
{
    QGuiApplication::clipboard()->setText("before");
    const QByteArray display = qgetenv("DISPLAY");
    // Only connections opened from now on are affected. Qt's own was made at startup, so the
    // clipboard still works while sending keys fails.
    qputenv("DISPLAY", ":4242");
    auto result = paste(service, "dictated");
    // Put back before the assertions, since a failed ASSERT returns at once and would leave the
    // wrong display to later tests.
    qputenv("DISPLAY", display);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().error.kind, HostError::Kind::PermissionNeeded);
    EXPECT_TRUE(result.error().error.message.startsWith("Allow ")) << "the sentence says what to allow";
    // The old text is not restored in this case: the dictated text stays, so the user can still
    // paste it by hand.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "dictated");
}

TEST(PasteSequence, ACopyMadeDuringThePauseIsKept)
{
    // A clipboard in memory, without a display or a second thread. Only the text calls hold state;
    // the image and clear calls just give fixed answers.
    struct RecordingClip final : platform::AppClip {
        QString text = "before";
        std::optional<QString> readText() override { return text; }
        std::optional<platform::RgbaImage> readImage() override { return std::nullopt; }
        Result<Done, QString> writeText(const QString &t) override
        {
            text = t;
            return Done {};
        }
        Result<Done, QString> writeImage(const platform::RgbaImage &) override { return Done {}; }
        Result<Done, QString> clear() override { return Done {}; }
    } clip;
    // Stands in for the key press, the step between writing the dictated text and restoring the
    // old one, and changes the clipboard just then.
    const auto userCopies = [&clip]() -> Result<Done, HostError> {
        clip.text = "copied by the user";
        return Done {};
    };
    auto result = paste::pasteWith("dictated", std::chrono::milliseconds(0), clip, userCopies);
    ASSERT_TRUE(result.ok());
    // "before" would mean the restore had overwritten the user's copy, and "dictated" that the
    // copy was lost.
    EXPECT_EQ(clip.text, "copied by the user");
}

} // namespace
