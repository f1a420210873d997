/*
 * Builds the shell and the appearance, runs start-up and then hands both to the root item; without
 * a root, start-up still runs.
 */
#include "ui/main/MainWindow.h"

#include "ui/core/service/HttpTransport.h"

#include <QQuickItem>

namespace parlora {

MainWindow::MainWindow(
    DesktopAdapter &adapter, QQuickItem *root, std::shared_ptr<HttpTransport> transport, AppearanceSource &appearance)
    : m_shell(adapter, std::move(transport)), m_appearance(appearance)
{
    m_shell.start();
    if (root) {
        root->setProperty("appearance", QVariant::fromValue(&m_appearance));
        root->setProperty("shell", QVariant::fromValue(&m_shell));
    }
}

} // namespace parlora
