/*
 * Checks how a window's dark and reduced-motion settings are worked out from two sources: what the
 * desktop states and, where it says nothing, the application palette. The fixture puts a settable
 * source behind the object under test and counts its change signals, so tests can check both the
 * resulting values and that no needless signal is sent. The palette is global to the application,
 * so the fixture restores it after each test.
 */
#include "ui/main/WindowAppearance.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

using namespace parlora;

namespace {

class SettableAppearance : public AppearanceSource
{
public:
    AppearancePreference current() const override { return m_preference; }

    void set(AppearancePreference preference)
    {
        // The signal goes out even when the value is the same, which leaves it to WindowAppearance
        // to hold back changes without effect.
        m_preference = preference;
        emit changed();
    }

private:
    AppearancePreference m_preference;
};

QPalette paletteWith(QColor window, QColor text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

const QPalette lightPalette = paletteWith(QColor(0xf4, 0xf4, 0xf4), Qt::black);
const QPalette darkPalette = paletteWith(QColor(0x20, 0x20, 0x20), Qt::white);

class WindowAppearanceTest : public ::testing::Test
{
public:
    WindowAppearanceTest()
    {
        // The light palette is set before the counter is connected, so this change is not counted
        // and tests begin at zero.
        QGuiApplication::setPalette(lightPalette);
        QObject::connect(&appearance, &WindowAppearance::changed, [this] { ++changes; });
    }

    ~WindowAppearanceTest() override { QGuiApplication::setPalette(original); }

protected:
    // Declared first so that it is read before the constructor body replaces the palette. The
    // source likewise has to precede the appearance that is built on it.
    const QPalette original = QGuiApplication::palette();
    SettableAppearance source;
    WindowAppearance appearance { source };
    int changes = 0;
};

TEST_F(WindowAppearanceTest, TheDesktopsPreferenceWinsOverThePalette)
{
    struct Case {
        QPalette palette;
        AppearancePreference preference;
        bool dark;
        bool reducedMotion;
    };
    // The two settings are resolved separately: with a dark palette and { nullopt, true }, dark
    // comes from the palette and motion from the desktop. An unstated motion preference means
    // false.
    const Case cases[] = {
        { lightPalette, { true, true }, true, true },
        { darkPalette, { false, false }, false, false },
        { darkPalette, { false, std::nullopt }, false, false },
        { darkPalette, { std::nullopt, true }, true, true },
        { lightPalette, {}, false, false },
        { darkPalette, {}, true, false },
    };
    for (const auto &c : cases) {
        QGuiApplication::setPalette(c.palette);
        source.set(c.preference);
        EXPECT_EQ(appearance.dark(), c.dark) << "case " << &c - cases;
        EXPECT_EQ(appearance.reducedMotion(), c.reducedMotion) << "case " << &c - cases;
    }
}

TEST_F(WindowAppearanceTest, FollowsThePaletteOnlyWhileTheDesktopSaysNothing)
{
    QGuiApplication::setPalette(darkPalette);
    EXPECT_TRUE(appearance.dark());
    EXPECT_EQ(changes, 1);

    source.set({ false, std::nullopt });
    EXPECT_FALSE(appearance.dark());
    EXPECT_EQ(changes, 2);
    // The palette goes to light and back to dark while the desktop says light, so neither step may
    // signal. It must end dark, or clearing the preference below would change nothing.
    QGuiApplication::setPalette(lightPalette);
    QGuiApplication::setPalette(darkPalette);
    EXPECT_FALSE(appearance.dark());
    EXPECT_EQ(changes, 2);

    source.set({});
    EXPECT_TRUE(appearance.dark());
    EXPECT_EQ(changes, 3);
}

TEST_F(WindowAppearanceTest, SignalsOnlyWhatChangesTheWindow)
{
    source.set({ false, false }); // the palette's light and motion already
    EXPECT_EQ(changes, 0);

    source.set({ false, true });
    EXPECT_TRUE(appearance.reducedMotion());
    EXPECT_EQ(changes, 1);
}

} // namespace
