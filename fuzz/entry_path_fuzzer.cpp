#include "fuzz/FuzzSupport.h"
#include "src/updater/install/EntryPath.h"

#include <QByteArrayList>

using namespace parlora;

namespace {

// The path's components that name something: neither empty nor ".".
QByteArrayList namingComponents(const QByteArray &path)
{
    QByteArrayList components;
    for (const QByteArray &component : path.split('/'))
        if (!component.isEmpty() && component != ".")
            components.append(component);
    return components;
}

} // namespace

// Any entry path of an update package: a place is given exactly to a relative path without ".."
// steps or NUL bytes, and it is that path's own components after the top folder, with nothing
// that could climb out or start at the root.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray path(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto place = updater::placeInBundle(path);
    const QByteArrayList components = namingComponents(path);
    const bool mayLand = !path.startsWith('/') && !path.contains('\0') && !components.contains("..");
    fuzz::require(
        place.has_value() == mayLand, "exactly the paths that stay inside get a place", fuzz::bytes(data, size));
    if (!place)
        return 0;
    fuzz::require(!place->startsWith('/') && !place->endsWith('/'), "the place is relative", place->toStdString());
    fuzz::require(*place == components.mid(1).join('/'), "the place is the path below its top folder, cleaned",
        place->toStdString());
    return 0;
}
