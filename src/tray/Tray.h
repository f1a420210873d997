#pragma once

#include "base/Result.h"
#include "src/host/state/StateRegistry.h"

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

namespace parlora::tray {

// What the tray's choices run, on the user-interface thread.
struct TrayActions {
    std::function<void()> showMain;
    std::function<void()> updateChosen;
};

// The tray icon and its menu: "Open Parlora", the update item, "Quit Parlora". A left click on
// the icon shows the main window; a right click opens the menu. Lives until the process ends.
class Tray : public QObject
{
    Q_OBJECT

public:
    // Builds the menu, registers UpdateItem in `state` and shows the icon, drawn from the SVG at
    // `iconPath` at 32 x 32 in full colour. Fails when the icon can't be drawn. Where the desktop
    // has no tray the icon waits, unseen, for one to appear.
    static Result<std::unique_ptr<Tray>, QString> create(
        host::StateRegistry &state, const QString &iconPath, TrayActions actions);

    const QMenu &menu() const { return m_menu; }
    const QSystemTrayIcon &icon() const { return m_icon; }

private:
    Tray(const QIcon &icon, TrayActions actions);

    QMenu m_menu;
    QSystemTrayIcon m_icon;
    QAction *m_updateItem = nullptr;
};

// The program's application icon drawn at 32 x 32 RGBA; null when the SVG can't be read.
QImage renderAppIcon(const QString &svgPath);

} // namespace parlora::tray
