// A small app to paste into: one focused text field whose every change is printed to stdout
// ("text:<contents>"). Started with --clipboard-text <t> or --clipboard-image, it first owns the
// clipboard with that content, as another app would.
#include "tests/integration/TestImage.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTextStream>
#include <QWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf("--clipboard-text"); at >= 0)
        QApplication::clipboard()->setText(args.value(at + 1));
    if (args.contains("--clipboard-image"))
        QApplication::clipboard()->setImage(parlora::test::gradientImage());

    QTextStream out(stdout);
    QLineEdit field;
    field.setWindowTitle("paste target");
    QObject::connect(
        &field, &QLineEdit::textChanged, [&out](const QString &text) { out << "text:" << text << Qt::endl; });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&out](QWindow *window) {
        if (window)
            out << "focused" << Qt::endl;
    });
    field.show();
    field.activateWindow();
    return app.exec();
}
