#pragma once

#include <QObject>

#include <optional>

namespace parlora {

// What the desktop asks of the windows' looks and sounds; nullopt where it says nothing.
struct AppearancePreference {
    std::optional<bool> dark;
    std::optional<bool> reducedMotion;
    // Whether the desktop plays sounds for events; read where the portal tells it.
    std::optional<bool> eventSounds = std::nullopt;

    bool operator==(const AppearancePreference &) const = default;
};

// Where the preference comes from: the desktop, or a fixed choice. Lives on the application's
// thread.
class AppearanceSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual AppearancePreference current() const = 0;

signals:
    void changed();
};

} // namespace parlora
