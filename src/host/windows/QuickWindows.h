#pragma once

#include "base/Result.h"
#include "src/host/windows/AssetSet.h"
#include "src/host/windows/WindowTable.h"

#include <QPoint>
#include <QQmlEngine>
#include <QQuickView>

#include <memory>
#include <optional>
#include <vector>

namespace parlora::host {

// A monitor's bounds in physical pixels, and how many physical pixels make a logical one.
struct Monitor {
    QPoint position;
    QSize size;
    double scaleFactor = 1.0;
};

// The program's windows as Qt Quick views on the software scene graph, each showing its page from
// the asset set; a window's object name is its label. All pages share one QML engine, made with
// the first window. Used on the user-interface thread.
class QuickWindows final
{
public:
    QuickWindows();
    ~QuickWindows();

    // Creates the windows of `table` in order and loads their pages: a window visible at start is
    // shown and, when focusable, takes the focus; the others are created hidden. Fails, naming the
    // window, when a page does not load.
    Result<Done, QString> create(const std::vector<WindowDefinition> &table, const AssetSet &assets);

    // The window labelled `label`, or null.
    QQuickView *window(const QString &label) const;
    // Ends every window and its page now, before the logic the pages show: a binding that outlived
    // its object would read null.
    void destroyAll();

    Result<Done, QString> show(const QString &label);
    Result<Done, QString> hide(const QString &label);
    // Moves the window's outer top-left corner to `position`, given in physical pixels.
    Result<Done, QString> setPosition(const QString &label, QPoint position);
    // The window's outer size in physical pixels.
    Result<QSize, QString> outerSize(const QString &label) const;
    // None when the system reports no monitor at all.
    std::optional<Monitor> primaryMonitor() const;

private:
    // Runs `operation` on the window labelled `label`, or fails saying there is none.
    template <typename T, typename Operation>
    Result<T, QString> withWindow(const QString &label, Operation operation) const;

    std::unique_ptr<QQmlEngine> m_engine;
    std::vector<std::pair<QString, std::unique_ptr<QQuickView>>> m_windows;
};

} // namespace parlora::host
