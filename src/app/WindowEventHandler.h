#pragma once

#include <QObject>

class QWindow;

namespace parlora::app {

// The host's handler for every event of every window. It takes one: a close request for the
// window labelled `main` (its object name), which only hides the window, so the window, its page
// and the page's state live on. Every other event goes on to the window.
class WindowEventHandler : public QObject
{
    Q_OBJECT

public:
    void attach(QWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace parlora::app
