#include "src/app/CommandTable.h"

namespace parlora::app {

void installCommands(host::CommandBridge &bridge, std::function<void()> showMain)
{
    bridge.add(QStringLiteral("show_main_window"),
        [showMain = std::move(showMain)](const QJsonObject &, host::CommandReply reply) {
            showMain();
            reply(QJsonValue());
        });
    bridge.add(
        QStringLiteral("remember_focus"), [](const QJsonObject &, host::CommandReply reply) { reply(QJsonValue()); });
    // Until the update service exists there is never a pending update, and so nothing to install.
    bridge.add(
        QStringLiteral("pending_update"), [](const QJsonObject &, host::CommandReply reply) { reply(QJsonValue()); });
    bridge.add(
        QStringLiteral("install_update"), [](const QJsonObject &, host::CommandReply reply) { reply(QJsonValue()); });
    // The pill copies the text to the clipboard when this fails, so nothing dictated is lost.
    bridge.add(QStringLiteral("paste_text"), [](const QJsonObject &, host::CommandReply reply) {
        reply(err(QStringLiteral("Pasting into other applications is not available in this version of Parlora")));
    });
}

} // namespace parlora::app
