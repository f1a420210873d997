#pragma once

#include "base/Async.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

namespace parlora::platform::portal {

inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");

// Why a portal request gave no results.
struct RequestFailure {
    enum class Kind {
        Refused, // the user said no, or closed the desktop's dialog
        Failed, // no portal, a refused call, or the desktop gave up
    };
    Kind kind = Kind::Failed;
    QString message;
};

// Calls a portal method that answers later through a Request object, and hands on the answer's
// results. The method's options (its last argument) get the handle token here. The answer is
// dropped with `owner`.
void request(const QDBusConnection &bus, const QString &interface, const QString &method, QVariantList arguments,
    QObject *owner, Callback<QVariantMap, RequestFailure> done);

// A plain method call on the portal, answered on `owner`'s thread and dropped with it.
void call(const QDBusConnection &bus, const QString &interface, const QString &method, const QVariantList &arguments,
    QObject *owner, Callback<QDBusMessage, QString> done);

inline const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// Ends a portal session without waiting for the answer; nothing for an empty path.
void closeSession(const QDBusConnection &bus, const QString &session);

// Variants the portal nests in its answers, opened down to the value.
QVariant unwrapped(QVariant value);

} // namespace parlora::platform::portal
