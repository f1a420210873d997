#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <ostream>

// Readable gtest failure output for Qt's text types (found by argument-dependent lookup).
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}
