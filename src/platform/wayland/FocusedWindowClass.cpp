/*
 * Finds the class of the focused window by running the compositor's own command-line tool and
 * reading its JSON. focusedWindowClass() picks the tool from the environment, and classFromTool()
 * runs it and hands the output to the matching parser. Failures of the tool are logged and, like
 * unreadable output, end as no class.
 */
#include "src/platform/wayland/FocusedWindowClass.h"

#include "src/platform/ToolProcess.h"
#include "src/platform/wayland/Logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace parlora::platform::wayland {
namespace {

using namespace std::chrono_literals;

// The compositor answers at once; a hung one must not hold up the paste for long.
constexpr auto patience = 1000ms;

std::optional<QString> nonEmpty(const QJsonValue &value)
{
    // A missing or null value, or one that isn't a string, also reads as empty text.
    const QString text = value.toString();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

std::optional<QJsonObject> focusedNode(const QJsonObject &node)
{
    // Searches depth first and stops at the first focused node: the node itself, then its tiled
    // children, then its floating ones.
    if (node.value(QLatin1String("focused")).toBool())
        return node;
    for (const char *children : { "nodes", "floating_nodes" }) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = focusedNode(child.toObject()))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<QString> classFromTool(
    const QString &program, const QStringList &arguments, std::optional<QString> (*read)(const QByteArray &json))
{
    const auto output = runTool(program, { .arguments = arguments, .timeout = patience });
    if (!output) {
        qCInfo(lcWayland) << "cannot tell the focused window:" << output.error();
        return std::nullopt;
    }
    return read(output.value());
}

} // namespace

std::optional<QString> focusedClassInSwayTree(const QByteArray &json)
{
    const std::optional<QJsonObject> focused = focusedNode(QJsonDocument::fromJson(json).object());
    if (!focused)
        return std::nullopt;
    // XWayland windows have no app id, so their X11 class is the second choice.
    if (auto appId = nonEmpty(focused->value(QLatin1String("app_id"))))
        return appId;
    return nonEmpty(focused->value(QLatin1String("window_properties")).toObject().value(QLatin1String("class")));
}

std::optional<QString> classOfHyprlandWindow(const QByteArray &json)
{
    return nonEmpty(QJsonDocument::fromJson(json).object().value(QLatin1String("class")));
}

std::optional<QString> focusedWindowClass()
{
    // The compositors set these variables for their sessions; if both are present, sway is asked.
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK"))
        return classFromTool(QStringLiteral("swaymsg"), { "-t", "get_tree" }, focusedClassInSwayTree);
    if (!qEnvironmentVariableIsEmpty("HYPRLAND_INSTANCE_SIGNATURE"))
        return classFromTool(QStringLiteral("hyprctl"), { "activewindow", "-j" }, classOfHyprlandWindow);
    return std::nullopt;
}

} // namespace parlora::platform::wayland
