/*
 * Decides where the appearance comes from: a valid override gives a FixedAppearance, while an
 * unset, empty or unknown value leads to the desktop's own source, the unknown one with a warning.
 */
#include "src/platform/Appearance.h"

#include "src/platform/Logging.h"

#include <QStringList>

namespace parlora::platform {
namespace {

constexpr char overrideVariable[] = "PARLORA_APPEARANCE";

std::optional<AppearancePreference> parsedOverride(const QString &text)
{
    // The match is exact: "dark,reduced-motion" splits into two parts and gives dark with reduced
    // motion, but "Dark", "dark," and "dark, reduced-motion" are all refused.
    const QStringList parts = text.split(u',');
    const bool reducedMotion = parts.size() == 2 && parts[1] == u"reduced-motion";
    if ((parts.size() != 1 && !reducedMotion) || (parts[0] != u"light" && parts[0] != u"dark"))
        return std::nullopt;
    return AppearancePreference { parts[0] == u"dark", reducedMotion };
}

} // namespace

std::unique_ptr<AppearanceSource> createAppearanceSource()
{
    const QString text = qEnvironmentVariable(overrideVariable);
    if (text.isEmpty())
        return createDesktopAppearance();
    if (const auto fixed = parsedOverride(text))
        return std::make_unique<FixedAppearance>(*fixed);
    qCWarning(lcAppearance) << overrideVariable << text
                            << "is not light or dark[,reduced-motion]; following the desktop";
    return createDesktopAppearance();
}

} // namespace parlora::platform
