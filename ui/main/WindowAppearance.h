#pragma once

#include "base/Appearance.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace parlora {

// Whether the main window looks dark and whether it may animate, for QML: the desktop's preference
// where it states one, else the application palette (dark when the window colour is darker than its
// text) and motion.
class WindowAppearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window")
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY changed)

public:
    explicit WindowAppearance(AppearanceSource &source, QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    bool reducedMotion() const { return m_reducedMotion; }

signals:
    void changed();

protected:
    // Watches the application for palette changes.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    AppearanceSource &m_source;
    bool m_dark = false;
    bool m_reducedMotion = false;
};

} // namespace parlora
