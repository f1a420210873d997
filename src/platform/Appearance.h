#pragma once

#include "base/Appearance.h"

#include <memory>

namespace parlora::platform {

// One preference that never changes, for tests and screenshots where no desktop answers.
class FixedAppearance : public AppearanceSource
{
    Q_OBJECT

public:
    explicit FixedAppearance(AppearancePreference preference, QObject *parent = nullptr)
        : AppearanceSource(parent), m_preference(preference)
    { }

    AppearancePreference current() const override { return m_preference; }

private:
    AppearancePreference m_preference;
};

// The preference the windows follow: the desktop's, unless the environment variable
// PARLORA_APPEARANCE fixes one ("light" or "dark", optionally followed by ",reduced-motion").
std::unique_ptr<AppearanceSource> createAppearanceSource();

// The running desktop's own preference, followed as it changes; the backend is chosen when linking.
std::unique_ptr<AppearanceSource> createDesktopAppearance();

} // namespace parlora::platform
