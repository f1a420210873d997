/*
 * Fills the command bridge with handlers that turn JSON calls into calls on the main window, the
 * update service and the paste service. Answers go through the reply, either at once or from the
 * service's completion callback, and a failure the service reports becomes an error there. The
 * handlers keep references to both services, so these must outlive the last dispatched command.
 */
#include "src/app/CommandTable.h"

#include "src/host/bridge/CommandNames.h"
#include "src/host/bridge/PasteFailureWire.h"

namespace parlora::app {
void installCommands(host::CommandBridge &bridge, std::function<void()> showMain, paste::PasteService &paste,
    updater::UpdateService &updates)
{
    namespace names = host::command_names;
    bridge.add(names::showMainWindow, [showMain = std::move(showMain)](const QJsonObject &, host::CommandReply reply) {
        showMain();
        reply(QJsonValue());
    });
    bridge.add(names::rememberFocus, [](const QJsonObject &, host::CommandReply reply) { reply(QJsonValue()); });
    bridge.add(names::pendingUpdate, [&updates](const QJsonObject &, host::CommandReply reply) {
        // With no version pending the answer is a JSON null, not an error.
        const std::optional<QString> version = updates.pendingVersion();
        reply(version ? QJsonValue(*version) : QJsonValue());
    });
    // A successful installation is never answered: the program restarts.
    bridge.add(names::installUpdate, [&updates](const QJsonObject &, host::CommandReply reply) {
        updates.install([reply](Result<Done, QString> installed) {
            if (installed)
                reply(QJsonValue());
            else
                reply(err(HostError::failure(std::move(installed).error())));
        });
    });
    bridge.add(names::pasteText, [&paste](const QJsonObject &args, host::CommandReply reply) {
        const QJsonValue text = args.value(QLatin1String("text"));
        // A missing key gives an undefined value, which fails this test just as a number does; an
        // empty string passes.
        if (!text.isString()) {
            reply(err(HostError::failure(QStringLiteral("paste_text needs a text"))));
            return;
        }
        paste.pasteText(text.toString(), [reply](Result<Done, PasteFailure> pasted) {
            if (pasted.ok())
                reply(QJsonValue(QStringLiteral("pasted")));
            else
                reply(err(host::pasteFailureToWire(std::move(pasted).error())));
        });
    });
}

} // namespace parlora::app
