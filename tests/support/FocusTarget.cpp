// Another application for tests about the keyboard focus and pasting: one window with a focused
// text field, titled by the first plain argument. It prints "focused" once it has the focus and
// "text:<contents>" on every change of the field. With --clipboard-text <text> or
// --clipboard-image it first owns the clipboard with that content, as any other app would.
#include "tests/support/TestImage.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTextStream>
#include <QWindow>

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
    QObject::connect(
        &field, &QLineEdit::textChanged, [&out](const QString &text) { out << "text:" << text << Qt::endl; });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&out](QWindow *window) {
        if (window)
            out << "focused" << Qt::endl;
    });
    field.show();
    return QApplication::exec();
}
