#include <QGuiApplication>
#include <QQuickView>
#include <QQuickWindow>
#include <QUrl>

// The yardstick of the start-up benchmark: a bare 420 x 720 Qt Quick window with one line of text,
// on the same software scene graph as Parlora's windows.
int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setTitle(QStringLiteral("Bare"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/bench/Bare.qml")));
    view.resize(420, 720);
    view.show();
    return QGuiApplication::exec();
}
