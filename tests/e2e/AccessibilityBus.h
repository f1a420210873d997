#pragma once

#include "tests/e2e/AccessibleTree.h"
#include "tests/e2e/WatchedProcess.h"
#include "tests/support/PrivateSessionBus.h"

#include <QProcessEnvironment>

#include <optional>

namespace parlora::test {

// What a screen reader talks to, private to one test: a session bus that starts no service, and the
// accessibility bus that its launcher (started here) starts. Both end with the object.
class AccessibilityBus
{
public:
    // Returns once the accessibility bus answers.
    bool start();
    // For an app that shows its tree on this bus, as it would to a running screen reader.
    QProcessEnvironment clientEnvironment() const;
    // The tree of process `pid`'s application; none while it is not (yet) on the bus.
    std::optional<AccessibleTree> treeOf(qint64 pid) const;
    std::string transcript() const { return m_launcher.transcript(); }

private:
    QProcessEnvironment withBus(QProcessEnvironment environment) const;

    PrivateSessionBus m_sessionBus;
    WatchedProcess m_launcher;
};

} // namespace parlora::test
