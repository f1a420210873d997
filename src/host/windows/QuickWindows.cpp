/*
 * Builds the program's windows from a table and carries out later requests on them by label.
 * create() comes first: it makes the shared engine, gives each view its flags, size and format,
 * loads its page, and stores the view in m_windows once the page is ready. Requests to show, hide,
 * move or measure a window go through withWindow(), which turns an unknown label into an error.
 * Positions and sizes cross this interface in physical pixels while Qt works in logical ones, so
 * they are scaled by the device pixel ratio.
 */
#include "src/host/windows/QuickWindows.h"

#include "src/host/windows/Logging.h"

#include <QGuiApplication>
#include <QQmlError>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>

#include <algorithm>

namespace parlora::host {
namespace {

QString describe(const QList<QQmlError> &errors)
{
    QStringList lines;
    for (const QQmlError &error : errors)
        lines << error.toString();
    return lines.join(u"; ");
}

void applyDefinition(QQuickView &view, const WindowDefinition &definition)
{
    view.setTitle(definition.title);
    view.setFlags(windowFlags(definition));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    if (definition.transparent) {
        // The surface format takes effect only when the native window is created, so this must run
        // before show() or create().
        QSurfaceFormat format = view.format();
        format.setAlphaBufferSize(8);
        view.setFormat(format);
        view.setColor(Qt::transparent);
    }
    view.resize(definition.innerSize);
    if (!definition.resizable) {
        // Equal minimum and maximum sizes pin the window, as for a fixed one of 240 by 56.
        view.setMinimumSize(definition.innerSize);
        view.setMaximumSize(definition.innerSize);
    }
}

QPoint toPhysical(QPoint logical, double scale)
{
    return QPoint(qRound(logical.x() * scale), qRound(logical.y() * scale));
}

// Each side is rounded on its own: 240 by 56 at scale 1.5 gives 360 by 84.
QSize toPhysical(QSize logical, double scale)
{
    return QSize(qRound(logical.width() * scale), qRound(logical.height() * scale));
}

} // namespace

QuickWindows::QuickWindows()
{
    // Our pages need no GPU, and the software renderer keeps a window near a third of the memory
    // that an OpenGL one takes. It must be chosen before the first Qt Quick window exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// m_windows is declared after m_engine, so the views are destroyed before the engine their pages
// run on.
QuickWindows::~QuickWindows() = default;

void QuickWindows::destroyAll()
{
    // Only the views go; the engine stays, and a later create() would use it again.
    m_windows.clear();
}

Result<Done, QString> QuickWindows::create(const std::vector<WindowDefinition> &table, const AssetSet &assets)
{
    if (!m_engine)
        m_engine = std::make_unique<QQmlEngine>();
    for (const WindowDefinition &definition : table) {
        auto view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
        applyDefinition(*view, definition);
        const QString page = assets.resolve(definition.page);
        view->setSource(assets.url(page));
        // A page from the resources loads within setSource(), so the status is already settled
        // here.
        if (view->status() != QQuickView::Ready) {
            // The first failure ends the run: this view is destroyed on return, while windows
            // created before it stay in m_windows.
            return err(QStringLiteral("the page %1 of the window %2 did not load: %3")
                           .arg(page, definition.label, describe(view->errors())));
        }
        view->setObjectName(definition.label);
        qCDebug(lcWindows) << "created the window" << definition.label << "with" << page;
        if (definition.visibleAtStart) {
            view->show();
            if (definition.focusable)
                view->requestActivate();
        } else {
            // Makes the native window without showing it, so a later show() only has to reveal it.
            view->create();
        }
        m_windows.emplace_back(definition.label, std::move(view));
    }
    return Done {};
}

QQuickView *QuickWindows::window(const QString &label) const
{
    // With a repeated label the first window created is found. The pointer is borrowed from
    // m_windows and dangles after destroyAll().
    const auto found = std::find_if(
        m_windows.begin(), m_windows.end(), [&label](const auto &entry) { return entry.first == label; });
    return found == m_windows.end() ? nullptr : found->second.get();
}

// T appears only in the return type, so callers must name it; `operation` runs only when the
// window exists.
template <typename T, typename Operation>
Result<T, QString> QuickWindows::withWindow(const QString &label, Operation operation) const
{
    QQuickView *view = window(label);
    if (!view)
        return err(QStringLiteral("there is no window %1").arg(label));
    return operation(*view);
}

Result<Done, QString> QuickWindows::show(const QString &label)
{
    return withWindow<Done>(label, [](QQuickView &view) {
        view.show();
        return Done {};
    });
}

Result<Done, QString> QuickWindows::hide(const QString &label)
{
    return withWindow<Done>(label, [](QQuickView &view) {
        view.hide();
        return Done {};
    });
}

Result<Done, QString> QuickWindows::setPosition(const QString &label, QPoint position)
{
    return withWindow<Done>(label, [position](QQuickView &view) {
        // Qt places windows in logical pixels.
        const double scale = view.devicePixelRatio();
        // The frame position counts the decorations, unlike setPosition() on the view. At ratio
        // 1.5, a physical x of 300 becomes 200.
        view.setFramePosition(QPoint(qRound(position.x() / scale), qRound(position.y() / scale)));
        return Done {};
    });
}

Result<QSize, QString> QuickWindows::outerSize(const QString &label) const
{
    return withWindow<QSize>(
        label, [](QQuickView &view) { return toPhysical(view.frameGeometry().size(), view.devicePixelRatio()); });
}

std::optional<Monitor> QuickWindows::primaryMonitor() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const double scale = screen->devicePixelRatio();
    const QRect bounds = screen->geometry();
    return Monitor { toPhysical(bounds.topLeft(), scale), toPhysical(bounds.size(), scale), scale };
}

} // namespace parlora::host
