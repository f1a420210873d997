/*
 * Builds the tray icon and its menu and wires them to the callbacks in TrayActions. The SVG is
 * drawn first, so that a bad path fails before a Tray exists or anything is registered. The
 * constructor then creates the menu actions, and create() publishes the update action through the
 * state registry, where code outside this class can reach it to change its text.
 */
#include "src/tray/Tray.h"

#include "base/BuildConfig.h"
#include "src/tray/Logging.h"
#include "src/tray/UpdateItem.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace parlora::tray {

QImage renderAppIcon(const QString &svgPath)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return {};
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the SVG paints only its own shapes, so the rest
    // must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

Result<std::unique_ptr<Tray>, QString> Tray::create(
    host::StateRegistry &state, const QString &iconPath, TrayActions actions)
{
    const QImage image = renderAppIcon(iconPath);
    if (image.isNull())
        return err(QStringLiteral("the tray icon could not be drawn from %1").arg(iconPath));
    std::unique_ptr<Tray> tray(new Tray(QIcon(QPixmap::fromImage(image)), std::move(actions)));
    // UpdateItem holds a QPointer, which turns null when the menu destroys the action, so the
    // registry entry may outlive the tray.
    state.manage(std::make_shared<UpdateItem>(UpdateItem { tray->m_updateItem }));
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCWarning(lcTray) << "this desktop shows no tray; Parlora runs with its main window";
    tray->m_icon.show();
    return tray;
}

Tray::Tray(const QIcon &icon, TrayActions actions)
{
    const QString product = QString::fromUtf8(build::productName);
    QAction *open = m_menu.addAction(QStringLiteral("Open %1").arg(product));
    open->setObjectName(QStringLiteral("open"));
    m_updateItem = m_menu.addAction(QStringLiteral("Check for updates"));
    m_updateItem->setObjectName(QStringLiteral("update"));
    QAction *quit = m_menu.addAction(QStringLiteral("Quit %1").arg(product));
    quit->setObjectName(QStringLiteral("quit"));

    // Copied rather than moved, because the icon's click handler below still needs the same
    // callback.
    connect(open, &QAction::triggered, this, actions.showMain);
    connect(m_updateItem, &QAction::triggered, this, actions.updateChosen);
    // Nothing vetoes or waits: the event loop ends and the process with it, with status 0.
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::exit(0); });

    m_icon.setIcon(icon);
    m_icon.setToolTip(product);
    // The icon does not own the menu; m_menu is declared before m_icon and is therefore destroyed
    // after it.
    m_icon.setContextMenu(&m_menu);
    // X11 trays report a left click when the button goes down; the right button opens the menu.
    connect(&m_icon, &QSystemTrayIcon::activated, this,
        [showMain = std::move(actions.showMain)](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                showMain();
        });
}

} // namespace parlora::tray
