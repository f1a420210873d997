/*
 * Opens a single window out of the program's table and gives a test its view and root item. open()
 * finds the definition by label and has QuickWindows create it, returning either failure as text.
 * The accessors look the window up through the QuickWindows object held here, so keep the
 * PageWindow while using their references.
 */
#pragma once

#include "base/Result.h"
#include "src/host/windows/AssetSet.h"
#include "src/host/windows/QuickWindows.h"
#include "src/host/windows/WindowTable.h"

#include <QQuickItem>
#include <QQuickView>

#include <algorithm>
#include <memory>

namespace parlora::test {

// One window of the program's table, made alone as the program makes it, with its page loaded.
class PageWindow
{
public:
    static Result<PageWindow, QString> open(const QString &label)
    {
        const auto &table = host::windowTable();
        const auto definition = std::find_if(
            table.begin(), table.end(), [&label](const host::WindowDefinition &entry) { return entry.label == label; });
        if (definition == table.end())
            return err(QStringLiteral("no window %1 in the table").arg(label));
        auto windows = std::make_unique<host::QuickWindows>();
        // The list holds just the matching entry, so no other window of the table is made.
        if (auto created = windows->create({ *definition }, host::AssetSet {}); !created)
            return err(created.error());
        return PageWindow(std::move(windows), label);
    }

    QQuickView &view() const { return *m_windows->window(m_label); }
    QQuickItem &root() const { return *view().rootObject(); }

private:
    PageWindow(std::unique_ptr<host::QuickWindows> windows, QString label)
        : m_windows(std::move(windows)), m_label(std::move(label))
    { }

    // Held by pointer, so moving the PageWindow into its Result leaves the QuickWindows object at
    // the same address.
    std::unique_ptr<host::QuickWindows> m_windows;
    QString m_label;
};

} // namespace parlora::test
