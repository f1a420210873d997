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
        return DictationController::SignedIn {
            createServiceClient({ defaultServiceBaseUrl(), [token] { return token; }, transport }), accountKey(*token)
        };
    };
}

} // namespace

PillWindow::PillWindow(
    PillHost &host, SettingsStore &store, KeptClipStore &keptClips, std::shared_ptr<HttpTransport> transport)
    : m_controller({ host, store, clientForStoredToken(store, std::move(transport)), {}, &keptClips })
{
    m_controller.start();
}

} // namespace parlora
