#pragma once

#include "ui/main/MainShell.h"
#include "ui/main/WindowAppearance.h"

#include <QObject>

#include <memory>

class QQuickItem;

namespace parlora {

class AppearanceSource;
class DesktopAdapter;
class HttpTransport;

// The main window's logic: the shell and its screens, reaching the host through the window's
// DesktopAdapter. The window's root item gets the shell in its `shell` property once start-up is
// done, and the window's light or dark look in `appearance`.
class MainWindow final : public QObject
{
    Q_OBJECT

public:
    MainWindow(DesktopAdapter &adapter, QQuickItem *root, std::shared_ptr<HttpTransport> transport,
        AppearanceSource &appearance);

private:
    MainShell m_shell;
    WindowAppearance m_appearance;
};

} // namespace parlora
