/*
 * Reduces the source's stated preference and the palette to two cached flags. The constructor
 * subscribes to source changes and filters application events. Both routes end in update(), which
 * re-reads everything.
 */
#include "ui/main/WindowAppearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace parlora {
namespace {

bool paletteIsDark()
{
    const QPalette palette = QGuiApplication::palette();
    // Lightness 30 behind text at 220 counts as dark; equal values count as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace

WindowAppearance::WindowAppearance(AppearanceSource &source, QObject *parent) : QObject(parent), m_source(source)
{
    connect(&m_source, &AppearanceSource::changed, this, &WindowAppearance::update);
    // Needs an application object to exist already.
    QCoreApplication::instance()->installEventFilter(this);
    update();
}

bool WindowAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // An application-wide filter sees other objects' events too.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        update();
    return QObject::eventFilter(watched, event);
}

void WindowAppearance::update()
{
    const AppearancePreference preference = m_source.current();
    const bool dark = preference.dark.value_or(paletteIsDark());
    const bool reducedMotion = preference.reducedMotion.value_or(false);
    // Keeps a notification that alters neither flag from re-evaluating QML bindings.
    if (dark == m_dark && reducedMotion == m_reducedMotion)
        return;
    m_dark = dark;
    m_reducedMotion = reducedMotion;
    emit changed();
}

} // namespace parlora
