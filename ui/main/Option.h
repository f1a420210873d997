#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace parlora {

// One choice of a list that a view offers: the value the choice stands for and the label shown.
struct Option {
    Q_GADGET
    QML_VALUE_TYPE(option)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString value;
    QString label;

    bool operator==(const Option &) const = default;
};

} // namespace parlora
