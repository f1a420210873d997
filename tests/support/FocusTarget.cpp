#include <QApplication>
#include <QLineEdit>

// Another application for tests about the keyboard focus: one window with a text field, titled
// by the first argument.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("focus target"));
    field.resize(320, 40);
    field.show();
    return QApplication::exec();
}
