// Another application for tests about the keyboard focus and pasting: one window with a focused
// text field, titled by the first plain argument. It prints "focused" once it has the focus and
// "text:<contents>" on every change of the field, and "press:<keys>" or "release:<keys>" for every
// key that reaches the field (auto-repeats left out). With --clipboard-text <text> or
// --clipboard-image it first owns the clipboard with that content, as any other app would.
#include "tests/support/TestImage.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTextStream>
#include <QWindow>

namespace {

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
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&out](QWindow *window) {
        if (window)
            out << "focused" << Qt::endl;
    });
    field.show();
    return QApplication::exec();
}
