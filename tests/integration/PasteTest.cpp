#include "src/paste/PasteService.h"
#include "src/platform/PasteKeys.h"
#include "tests/support/Await.h"
#include "tests/support/DesktopTools.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>

#include <gtest/gtest.h>

using namespace parlora;
using namespace parlora::test;

namespace {

// The paste target, started and focused, with its printed field contents.
class PasteTarget
{
public:
    explicit PasteTarget(const QStringList &args)
    {
        m_process.start(FOCUS_TARGET, args);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            for (const QByteArray &line : m_process.readAllStandardOutput().split('\n')) {
                if (line.startsWith("text:"))
                    m_text = QString::fromUtf8(line.mid(5));
            }
        });
        EXPECT_TRUE(focusNewWindow(m_process.processId())) << "the target never got the focus";
    }
    ~PasteTarget()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    const QString &text() const { return m_text; }

private:
    QProcess m_process;
    QString m_text;
};

Result<QString, QString> paste(paste::PasteService &service, const QString &text)
{
    return await<QString, QString>([&](auto done) { service.pasteText(text, done); });
}

class PasteTest : public ::testing::Test
{
protected:
    QThreadPool blockingPool;
    paste::PasteService service { blockingPool, platform::pressPasteKeys };
};

TEST_F(PasteTest, TheFocusedFieldGetsTheTextAndTheClipboardItsTextBack)
{
    PasteTarget target({ "--clipboard-text", "what was there before" });
    const QString dictated = QString::fromUtf8("Hello from Parlora, naïve café ✓");

    auto result = paste(service, dictated);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.value(), "pasted");
    EXPECT_TRUE(waitUntil([&] { return target.text() == dictated; })) << target.text().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "what was there before");
}

TEST_F(PasteTest, AnImageOnTheClipboardComesBackPixelForPixel)
{
    PasteTarget target({ "--clipboard-image" });
    auto result = paste(service, "caption");
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_TRUE(waitUntil([&] { return target.text() == "caption"; }));
    const QImage restored = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(restored, gradientImage());
}

TEST_F(PasteTest, AnEmptyTextRunsTheWholeSequence)
{
    PasteTarget target({ "--clipboard-text", "kept" });
    auto result = paste(service, QString());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), "pasted");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(PasteTest, WithoutSyntheticKeysTheTextStaysOnTheClipboard)
{
    struct Case {
        const char *variable;
        const char *value;
        bool asksToAllow;
    };
    for (const Case &c : { Case { "DISPLAY", ":4242", true }, Case { "WAYLAND_DISPLAY", "wayland-0", false } }) {
        QGuiApplication::clipboard()->setText("before");
        const QByteArray previous = qgetenv(c.variable);
        qputenv(c.variable, c.value);
        auto result = paste(service, "dictated");
        previous.isNull() ? qunsetenv(c.variable) : qputenv(c.variable, previous);

        ASSERT_FALSE(result.ok()) << c.variable;
        EXPECT_EQ(result.error().startsWith("Allow "), c.asksToAllow) << result.error().toStdString();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "dictated");
    }
}

TEST(PasteSequence, ACopyMadeDuringThePauseIsKept)
{
    struct RecordingClip final : paste::AppClip {
        QString text = "before";
        std::optional<QString> readText() override { return text; }
        std::optional<paste::RgbaImage> readImage() override { return std::nullopt; }
        Result<Done, QString> writeText(const QString &t) override
        {
            text = t;
            return Done {};
        }
        Result<Done, QString> writeImage(const paste::RgbaImage &) override { return Done {}; }
        Result<Done, QString> clear() override { return Done {}; }
    } clip;
    const auto userCopies = [&clip]() -> Result<Done, QString> {
        clip.text = "copied by the user";
        return Done {};
    };
    auto result = paste::pasteWith("dictated", std::chrono::milliseconds(0), clip, userCopies);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(clip.text, "copied by the user");
}

} // namespace
