#pragma once

#include "base/Async.h"
#include "base/HostError.h"
#include "base/PasteChord.h"

#include <QString>

#include <optional>

namespace parlora::host {

class HostApi;

// The native commands as C++ calls for a page: values in, a value or a HostError out. The wire
// form of the command table (a JSON object of arguments, a JSON value or an error text) stays in
// here and in the table. Answers come from any thread; bind continuations with whenAlive.
class NativeCommands
{
public:
    // `api` must outlive this object.
    explicit NativeCommands(const HostApi &api);

    void showMainWindow(Callback<Done, HostError> done) const;
    void rememberFocus(Callback<Done, HostError> done) const;
    // The version of the update found by the latest check, or none.
    void pendingUpdate(Callback<std::optional<QString>, HostError> done) const;
    void installUpdate(Callback<Done, HostError> done) const;
    // A failure names the keys that paste by hand in the app that has the focus.
    void pasteText(const QString &text, Callback<Done, PasteFailure> done) const;

private:
    const HostApi &m_api;
};

} // namespace parlora::host
