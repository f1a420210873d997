#pragma once

#include <QString>

#include <vector>

namespace parlora::test {

struct PillText {
    QString name; // short, usable in a file name
    QString text;
};

// Every text the pill can show, made by the code that makes it where that code can be called,
// with the longest variants (the latest elapsed time, a reset date, a request id).
std::vector<PillText> pillTexts();

} // namespace parlora::test
