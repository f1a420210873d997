#include "src/platform/Appearance.h"
#include "tests/integration/StandInPortal.h"
#include "tests/support/Await.h"
#include "tests/support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <gtest/gtest.h>

// Runs on a session bus of its own that starts no service, so that a portal the machine has
// installed never answers in the stand-in's place. The stand-in portal answers on the test's
// thread, so a source that waited for the portal would wait out the bus's timeout.

using namespace parlora;
using namespace parlora::platform;
using namespace parlora::test;

namespace parlora {
inline void PrintTo(const AppearancePreference &preference, std::ostream *out)
{
    const auto text = [](std::optional<bool> value) { return value ? (*value ? "yes" : "no") : "unsaid"; };
    *out << "dark " << text(preference.dark) << ", reduced motion " << text(preference.reducedMotion);
}
} // namespace parlora

namespace {

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animations = QStringLiteral("enable-animations");

class PortalAppearanceTest : public ::testing::Test
{
public:
    ~PortalAppearanceTest() override { qunsetenv("PARLORA_APPEARANCE"); }

    // Before the first use of the session bus, which Qt then keeps for the process.
    static void SetUpTestSuite()
    {
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->start());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
    }
    static void TearDownTestSuite() { bus.reset(); }

protected:
    // Counts its changes from the start.
    std::unique_ptr<AppearanceSource> createSource()
    {
        changes = 0;
        auto source = createAppearanceSource();
        QObject::connect(source.get(), &AppearanceSource::changed, [this] { ++changes; });
        return source;
    }

    // Calls from one connection reach the portal's name in the order they were sent and are answered
    // in turn (by the bus itself when no one owns the name), so once this call is answered the
    // source's earlier reads have been too.
    static void awaitEarlierCalls()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings"),
            QStringLiteral("Read"));
        call << appearanceGroup << colorScheme;
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call));
        bool answered = false;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] { answered = true; });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
    }

    static inline std::unique_ptr<PrivateSessionBus> bus;
    StandInPortal portal;
    int changes = 0;
};

TEST_F(PortalAppearanceTest, ReadsTheColourSchemeAndTheAnimationSetting)
{
    ASSERT_TRUE(portal.publish());
    struct Case {
        QVariant scheme;
        QVariant animations;
        AppearancePreference expected;
    };
    const Case cases[] = {
        { 1u, true, { true, false } }, { 2u, false, { false, true } },
        { 0u, {}, {} }, // no preference, and a desktop without the animation setting
        { {}, false, { std::nullopt, true } }, { QStringLiteral("dark"), 1u, {} }, // neither of the expected types
    };
    for (const auto &c : cases) {
        portal.set(appearanceGroup, colorScheme, c.scheme);
        portal.set(interfaceGroup, animations, c.animations);
        const auto source = createSource();
        EXPECT_EQ(source->current(), AppearancePreference {}) << "before the portal answers";
        awaitEarlierCalls();
        EXPECT_EQ(source->current(), c.expected) << "case " << &c - cases;
        EXPECT_EQ(changes > 0, c.expected != AppearancePreference {}) << "case " << &c - cases;
    }
}

TEST_F(PortalAppearanceTest, FollowsTheSettingsAsTheyChange)
{
    portal.set(appearanceGroup, colorScheme, 2u);
    portal.set(interfaceGroup, animations, true);
    ASSERT_TRUE(portal.publish());
    const auto source = createSource();
    awaitEarlierCalls();
    ASSERT_EQ(source->current(), (AppearancePreference { false, false }));
    changes = 0;

    portal.change(appearanceGroup, colorScheme, 1u);
    ASSERT_TRUE(waitUntil([&] { return changes >= 1; }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(source->current(), (AppearancePreference { true, false }));

    // Settings it doesn't read go by without a signal; the next one shows they have arrived.
    portal.change(appearanceGroup, QStringLiteral("contrast"), 1u);
    portal.change(QStringLiteral("org.gnome.desktop.a11y"), animations, false);
    portal.change(interfaceGroup, animations, false);
    ASSERT_TRUE(waitUntil([&] { return changes >= 2; }));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(source->current(), (AppearancePreference { true, true }));

    portal.change(appearanceGroup, colorScheme, 0u);
    ASSERT_TRUE(waitUntil([&] { return changes >= 3; }));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(source->current(), (AppearancePreference { std::nullopt, true }));

    // The desktop's switch for event sounds, which the sound cues follow.
    portal.change(QStringLiteral("org.gnome.desktop.sound"), QStringLiteral("event-sounds"), false);
    ASSERT_TRUE(waitUntil([&] { return changes >= 4; }));
    EXPECT_EQ(source->current(), (AppearancePreference { std::nullopt, true, false }));
}

TEST_F(PortalAppearanceTest, WithoutAPortalTheDesktopSaysNothing)
{
    const auto source = createSource();
    awaitEarlierCalls();
    EXPECT_EQ(source->current(), AppearancePreference {});
    EXPECT_EQ(changes, 0);
}

TEST_F(PortalAppearanceTest, TheEnvironmentFixesAnAppearanceOverTheDesktops)
{
    portal.set(appearanceGroup, colorScheme, 1u);
    portal.set(interfaceGroup, animations, true);
    ASSERT_TRUE(portal.publish());
    const AppearancePreference desktop { true, false };
    struct Case {
        const char *value;
        AppearancePreference expected;
    };
    const Case cases[] = {
        { "light", { false, false } },
        { "light,reduced-motion", { false, true } },
        { "dark,reduced-motion", { true, true } },
        { "Dark", desktop },
        { "reduced-motion", desktop },
        { "light,slow", desktop },
        { "dark,reduced-motion,", desktop },
    };
    for (const auto &c : cases) {
        qputenv("PARLORA_APPEARANCE", c.value);
        const auto source = createSource();
        awaitEarlierCalls();
        EXPECT_EQ(source->current(), c.expected) << c.value;
    }
}

} // namespace
