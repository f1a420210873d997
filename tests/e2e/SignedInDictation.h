#pragma once

#include "tests/e2e/EndToEndFixture.h"

#include <functional>

namespace parlora::test {

// A signed-in app (through the development sign-in tool) beside the reference service, with the
// focus on the target: what a global dictation needs. Every test ends with the target still
// focused and no secret in any log.
class SignedInDictation : public EndToEndFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Added to the reference service's command line.
    virtual QStringList serviceArguments() const { return {}; }

    void signIn();
    // Holds the global shortcut while `text` is spoken; `whileHeld` runs before the release.
    void holdShortcutAndSay(const QString &text, const std::function<void()> &whileHeld = {});

    XWindow pillWindow() const;
    // A search for windows can fail while one changes; xwininfo would then wait for a click.
    bool pillShown() const;
    bool pillHidden() const { return isUnmapped(pillWindow()); }

    // A fault that needs the user's sign-in brings the main window forward, taking the focus.
    bool targetMustKeepFocus = true;
    WatchedProcess signInTool { environment() };
    QString token;
    QString password;
};

} // namespace parlora::test
