// Another application for tests about the keyboard focus and pasting: one window with a focused
// text field, titled by the first plain argument. It prints "text:<contents>" on every change of
// the field, "press:<keys>" or "release:<keys>" for every key that reaches the field (auto-repeats
// left out), and "focused" or "unfocused <how>" on every change of the X keyboard focus of its
// window, however brief. With --clipboard-text <text> or --clipboard-image it first owns the
// clipboard with that content, as any other app would.
#include "tests/support/TestImage.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTextStream>

#include <xcb/xproto.h>

namespace {

const char *detailName(uint8_t detail)
{
    switch (detail) {
    case XCB_NOTIFY_DETAIL_ANCESTOR:
        return "to an ancestor";
    case XCB_NOTIFY_DETAIL_NONLINEAR:
        return "to another window";
    case XCB_NOTIFY_DETAIL_POINTER_ROOT:
        return "to the pointer root";
    case XCB_NOTIFY_DETAIL_NONE:
        return "to no window";
    default:
        return "elsewhere";
    }
}

// Reads the X focus events themselves: Qt reports a lost activation only when the focus stays
// away for a while, so a brief theft would go unseen.
class FocusReporter : public QAbstractNativeEventFilter
{
public:
    FocusReporter(xcb_window_t window, QTextStream &out) : m_window(window), m_out(out) { }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_focus_in_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if ((kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) || event->event != m_window)
            return false;
        // A grab of the keyboard (a global shortcut's key) sends these too, yet the focus stays;
        // pointer and inferior details are about other windows than ours.
        if (event->mode == XCB_NOTIFY_MODE_GRAB || event->mode == XCB_NOTIFY_MODE_UNGRAB
            || event->detail == XCB_NOTIFY_DETAIL_POINTER || event->detail == XCB_NOTIFY_DETAIL_INFERIOR)
            return false;
        if (kind == XCB_FOCUS_IN)
            m_out << "focused" << Qt::endl;
        else
            m_out << "unfocused " << detailName(event->detail)
                  << (event->mode == XCB_NOTIFY_MODE_WHILE_GRABBED ? " while the keyboard was grabbed" : "")
                  << Qt::endl;
        return false;
    }

private:
    xcb_window_t m_window;
    QTextStream &m_out;
};

// Reports the keys the field receives, in the order it receives them.
class KeyReporter : public QObject
{
public:
    explicit KeyReporter(QTextStream &out) : m_out(out) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat())
                m_out << (event->type() == QEvent::KeyPress ? "press:" : "release:") << name(*key) << Qt::endl;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A modifier key by its own name ("Shift"), any other key with the modifiers held ("Ctrl+V").
    static QString name(const QKeyEvent &key)
    {
        static const QList<int> modifierKeys { Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta };
        if (modifierKeys.contains(key.key()))
            return QKeySequence(key.key()).toString();
        return QKeySequence(key.keyCombination()).toString();
    }

    QTextStream &m_out;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (const qsizetype at = args.indexOf("--clipboard-text"); at >= 0) {
        QApplication::clipboard()->setText(args.value(at + 1));
        args.remove(at, 2);
    }
    if (args.removeAll("--clipboard-image") > 0)
        QApplication::clipboard()->setImage(parlora::test::gradientImage());

    QTextStream out(stdout);
    QLineEdit field;
    field.setWindowTitle(args.value(0, QStringLiteral("focus target")));
    field.resize(320, 40);
    KeyReporter keys(out);
    field.installEventFilter(&keys);
    QObject::connect(
        &field, &QLineEdit::textChanged, [&out](const QString &text) { out << "text:" << text << Qt::endl; });
    // Created before the window is mapped, so that its first focus is seen too.
    FocusReporter focusReporter(static_cast<xcb_window_t>(field.winId()), out);
    app.installNativeEventFilter(&focusReporter);
    field.show();
    return QApplication::exec();
}
