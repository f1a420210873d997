#include "src/app/CommandTable.h"

namespace parlora::app {

void installCommands(host::CommandBridge &bridge, std::function<void()> showMain, paste::PasteService &paste)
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
    bridge.add(QStringLiteral("paste_text"), [&paste](const QJsonObject &args, host::CommandReply reply) {
        const QJsonValue text = args.value(QLatin1String("text"));
        if (!text.isString()) {
            reply(err(QStringLiteral("paste_text needs a text")));
            return;
        }
        paste.pasteText(text.toString(), [reply](Result<QString, QString> pasted) {
            if (pasted.ok())
                reply(QJsonValue(pasted.value()));
            else
                reply(err(pasted.error()));
        });
    });
}

} // namespace parlora::app
