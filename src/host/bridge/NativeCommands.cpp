/*
 * Turns typed calls into named commands with JSON arguments, sends them through HostApi and
 * converts each answer back for the caller's callback. Nothing is returned directly: the outcome,
 * good or bad, arrives through `done`, which is moved into the continuation and so outlives the
 * call.
 */
#include "src/host/bridge/NativeCommands.h"

#include "src/host/bridge/CommandNames.h"
#include "src/host/bridge/HostApi.h"
#include "src/host/bridge/PasteFailureWire.h"

namespace parlora::host {
namespace {

// A command whose answer carries nothing but success.
CommandReply expectingNothing(Callback<Done, HostError> done)
{
    // The JSON value of a successful answer is dropped unread, so a command that starts to return
    // something needs its own continuation.
    return [done = std::move(done)](Result<QJsonValue, HostError> answer) {
        if (answer.ok())
            done(Done {});
        else
            done(err(std::move(answer).error()));
    };
}

} // namespace

NativeCommands::NativeCommands(const HostApi &api) : m_api(api)
{ }

void NativeCommands::showMainWindow(Callback<Done, HostError> done) const
{
    m_api.invoke(command_names::showMainWindow, {}, expectingNothing(std::move(done)));
}

void NativeCommands::rememberFocus(Callback<Done, HostError> done) const
{
    m_api.invoke(command_names::rememberFocus, {}, expectingNothing(std::move(done)));
}

void NativeCommands::pendingUpdate(Callback<std::optional<QString>, HostError> done) const
{
    m_api.invoke(command_names::pendingUpdate, {}, [done = std::move(done)](Result<QJsonValue, HostError> answer) {
        // Three outcomes: an error is passed on, a string becomes the version, and any other JSON
        // value, null included, means no update rather than a failure.
        if (!answer.ok())
            done(err(std::move(answer).error()));
        else if (answer.value().isString())
            done(std::optional(answer.value().toString()));
        else
            done(std::optional<QString>());
    });
}

void NativeCommands::installUpdate(Callback<Done, HostError> done) const
{
    m_api.invoke(command_names::installUpdate, {}, expectingNothing(std::move(done)));
}

void NativeCommands::pasteText(const QString &text, Callback<Done, PasteFailure> done) const
{
    m_api.invoke(
        command_names::pasteText, { { "text", text } }, [done = std::move(done)](Result<QJsonValue, HostError> answer) {
            // The error is converted here because the keys to press travel inside its detail.
            if (answer.ok())
                done(Done {});
            else
                done(err(pasteFailureFromWire(std::move(answer).error())));
        });
}

} // namespace parlora::host
