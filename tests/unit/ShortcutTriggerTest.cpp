/*
 * Checks triggerOf() against a table of accelerators and the portal triggers expected for them,
 * where nullopt marks input it must refuse.
 */
#include "src/platform/portal/ShortcutTrigger.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using parlora::platform::portal::triggerOf;

TEST(ShortcutTrigger, WritesEachCatalogCombinationInThePortalsSyntaxAndNothingElse)
{
    // Letters turn lower case while F8 and Escape keep their spelling. One unknown part, as Hyper
    // in Hyper+D, refuses the whole combination.
    const std::pair<QString, std::optional<QString>> cases[] {
        { "CommandOrControl+Shift+Space", "CTRL+SHIFT+space" },
        { "CommandOrControl+Alt+Space", "CTRL+ALT+space" },
        { "CommandOrControl+Shift+D", "CTRL+SHIFT+d" },
        { "Alt+Shift+D", "ALT+SHIFT+d" },
        { "F8", "F8" },
        { "Escape", "Escape" },
        { "Super+1", "LOGO+1" },
        { "Option+F12", "ALT+F12" },
        { "Hyper+D", std::nullopt },
        { "Ctrl+Enter", std::nullopt },
        { "F25", std::nullopt },
        { "Ctrl+é", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &[accelerator, trigger] : cases)
        EXPECT_EQ(triggerOf(accelerator), trigger) << accelerator.toStdString();
}
