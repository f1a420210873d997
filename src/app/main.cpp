#include "base/BuildConfig.h"
#include "src/app/Host.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Widgets, because the tray icon and its menu are Qt Widgets classes.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(parlora::build::productName));
    QApplication::setApplicationVersion(QString::fromUtf8(parlora::build::version));

    parlora::app::StartupHooks hooks;
    // hooks.claimInstance: the single-instance guard joins start-up here.
    // hooks.createLoginItems: the platform's launch-at-login service joins here.
    return parlora::app::run(std::move(hooks));
}
