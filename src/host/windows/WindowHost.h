#pragma once

#include "base/Result.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace parlora::host {

// A monitor's bounds in physical pixels, and how many physical pixels make a logical one.
struct Monitor {
    QPoint position;
    QSize size;
    double scaleFactor = 1.0;
};

// Operations on the host's windows, each named by its label. Used on the user-interface thread.
class WindowHost
{
public:
    virtual ~WindowHost() = default;

    virtual Result<Done, QString> show(const QString &label) = 0;
    virtual Result<Done, QString> hide(const QString &label) = 0;
    // Moves the window's outer top-left corner to `position`, given in physical pixels.
    virtual Result<Done, QString> setPosition(const QString &label, QPoint position) = 0;
    // The window's outer size in physical pixels.
    virtual Result<QSize, QString> outerSize(const QString &label) const = 0;
    virtual Result<double, QString> scaleFactor(const QString &label) const = 0;
    // None when the system reports no monitor at all.
    virtual std::optional<Monitor> primaryMonitor() const = 0;
};

} // namespace parlora::host
