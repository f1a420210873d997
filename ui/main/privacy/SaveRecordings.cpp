/*
 * Turns a flip of the switch into one settings call to the service; a failure goes to the screen's
 * handler first, and the switch hears the outcome either way.
 */
#include "ui/main/privacy/SaveRecordings.h"

namespace parlora {

OptimisticSwitch::Send sendSaveRecordings(ServiceClient client, std::function<void(const ApiError &)> failed)
{
    return [client = std::move(client), failed = std::move(failed)](bool on, std::function<void(bool ok)> done) {
        client.updateSettings(
            PrivacySettings { .saveAudio = on }, [failed, done = std::move(done)](const Result<Done, ApiError> &saved) {
                if (!saved)
                    failed(saved.error());
                done(saved.ok());
            });
    };
}

} // namespace parlora
