#pragma once

#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/settings/Preferences.h"
#include "ui/main/DesktopAdapter.h"
#include "ui/main/Screens.h"
#include "ui/main/privacy/Deletions.h"
#include "ui/main/record/ClipTranscriber.h"

#include <functional>

namespace parlora::test {

// What the shell lends a screen, for a screen made alone in a test: the continuations that
// outlive screens, and the context that names them.
class ScreenParts
{
public:
    // Signs the adapter's store in, as a screen is made only while signed in.
    explicit ScreenParts(DesktopAdapter &adapter) : m_adapter(adapter), m_transcriber(adapter)
    {
        Preferences(adapter.storage()).setToken(token);
    }

    ScreenContext context(
        const ServiceClient &client, std::function<void()> signOut = [] {})
    {
        return { client, account, m_adapter, std::move(signOut), {}, m_transcriber, m_deletions };
    }

    static inline const QString token = QStringLiteral("test token");
    // The signed-in account the context names.
    const QString account = accountKey(token);

private:
    DesktopAdapter &m_adapter;
    ClipTranscriber m_transcriber;
    Deletions m_deletions { [] {} };
};

} // namespace parlora::test
