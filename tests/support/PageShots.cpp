// Renders a page of the program in each state of a set, light and dark, to PNG files for a look
// by eye:  parlora_page_shots <set> <folder>  writes <folder>/<light|dark>/<nn>-<state>.png.
// Each shot shows the window on a desktop-coloured margin, so a transparent page shows its shape.
#include "tests/support/PageShots.h"

#include "src/host/windows/WindowLabels.h"
#include "tests/support/Await.h"
#include "tests/support/PageWindow.h"
#include "tests/support/PillTexts.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTextStream>

#include <functional>
#include <map>

using namespace parlora;
using namespace parlora::test;

namespace {

ShotSet pillShots()
{
    ShotSet set { host::pillWindowLabel, {} };
    for (const auto &[name, text] : pillTexts()) {
        // The text is copied into the closure because the vector from pillTexts() is gone once the
        // loop ends, while the state is entered much later.
        set.states.push_back({ name, [status = text](QQuickItem &root) -> Result<Done, QString> {
                                  root.setProperty("status", status);
                                  return Done {};
                              } });
    }
    return set;
}

// Maps to functions, not finished sets, so a set is built only when asked for.
const std::map<QString, std::function<ShotSet()>> shotSets { { "pill", pillShots }, { "main", mainShots } };

struct Theme {
    QString name;
    QColor window; // the system palette's window colour, which pages read to choose light or dark
    QColor desktop;
};

const Theme themes[] { { "light", QColor("#efefef"), QColor("#c8ccd2") },
    { "dark", QColor("#2d2d2d"), QColor("#3b4252") } };

constexpr int margin = 12;

// Adds the margin on all four sides: a 300 by 80 window image gives a 324 by 104 shot.
QImage onDesktop(const QImage &window, const QColor &desktop)
{
    QImage shot(window.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    shot.fill(desktop);
    QPainter painter(&shot);
    painter.drawImage(margin, margin, window);
    return shot;
}

Result<Done, QString> shoot(const ShotSet &set, const Theme &theme, const QDir &folder)
{
    // Must come before the page opens, so that the page loads under this theme's colours. QPalette
    // works out the rest of the palette from the one colour.
    QGuiApplication::setPalette(QPalette(theme.window));
    auto opened = PageWindow::open(set.window);
    if (!opened)
        return err(opened.error());
    const PageWindow &page = opened.value();
    page.view().show();
    // show() only requests the window; the platform exposes it later, while events are processed.
    if (!waitUntil([&page] { return page.view().isExposed(); }))
        return err(QStringLiteral("the window %1 was never shown").arg(set.window));
    if (!folder.mkpath(theme.name))
        return err(QStringLiteral("cannot create %1").arg(folder.filePath(theme.name)));
    int number = 0;
    // The states share one page and run in order, each starting from what the one before left
    // behind. The first failure ends the theme, and files already written stay.
    for (const PageState &state : set.states) {
        if (auto entered = state.enter(page.root()); !entered)
            return err(QStringLiteral("%1: %2").arg(state.name, entered.error()));
        // The number is raised before use and padded to two digits, so the first pill state in the
        // light theme becomes light/01-listening-start.png.
        const QString file = folder.filePath(
            QStringLiteral("%1/%2-%3.png").arg(theme.name).arg(++number, 2, 10, QLatin1Char('0')).arg(state.name));
        if (!onDesktop(page.view().grabWindow(), theme.desktop).save(file))
            return err(QStringLiteral("cannot write %1").arg(file));
        QTextStream(stdout) << file << '\n';
    }
    return Done {};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Three arguments are the program's name, the set and the folder. A wrong count gives the same
    // end() as an unknown set, so both lead to the usage text and exit code 2; a failed shot exits
    // with 1.
    const auto set = arguments.size() == 3 ? shotSets.find(arguments[1]) : shotSets.end();
    if (set == shotSets.end()) {
        QTextStream(stderr) << "usage: parlora_page_shots <set> <folder>; sets: pill, main\n";
        return 2;
    }
    for (const Theme &theme : themes) {
        // The set's function is called again for each theme, so no state carries over from the
        // light run to the dark one.
        if (auto shot = shoot(set->second(), theme, QDir(arguments[2])); !shot) {
            QTextStream(stderr) << shot.error() << '\n';
            return 1;
        }
    }
    return 0;
}
