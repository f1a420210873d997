/*
 * Builds the dictation controller from the host and the shared services, then starts it. The
 * controller receives a function instead of a finished client, so the stored token is looked up
 * each time that function is called.
 */
#include "ui/pill/PillWindow.h"

#include "base/BuildConfig.h"
#include "ui/core/keptclips/AccountKey.h"
#include "ui/core/service/HttpTransport.h"
#include "ui/core/settings/Preferences.h"

namespace parlora {
namespace {

// A client for the token stored now: a sign-in or sign-out takes effect at the next dictation.
DictationController::GetApi clientForStoredToken(SettingsStore &store, std::shared_ptr<HttpTransport> transport)
{
    return [preferences = Preferences(store),
               transport = std::move(transport)]() -> std::optional<DictationController::SignedIn> {
        std::optional<QString> token = preferences.token();
        if (!token)
            return std::nullopt;
        // The client and the account key come from the same token copy, so they agree even if the
        // stored token changes later.
        return DictationController::SignedIn {
            createServiceClient({ defaultServiceBaseUrl(), [token] { return token; }, transport }), accountKey(*token)
        };
    };
}

} // namespace

// `shared` is taken by value, so moving its transport leaves the caller's pointer intact; what its
// references name is lent, not copied.
PillWindow::PillWindow(PillHost &host, Shared shared)
    : m_controller({ host, shared.store, clientForStoredToken(shared.store, std::move(shared.transport)), {},
        &shared.keptClips, &shared.microphones, &shared.cues })
{
    m_controller.start();
}

} // namespace parlora
