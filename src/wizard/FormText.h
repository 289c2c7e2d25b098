#pragma once

#include "generator/StringTable.h"

#include <QString>
#include <string>

namespace halvex {

// A text of the string table, as Qt shows it.
QString formText(StringId id);

// The caption of every box the wizard shows: the title the program gave the application, or
// the wizard's own when the caller gave none.
QString applicationTitle();

// The core keeps text as UTF-8 bytes; Qt keeps it as UTF-16.
inline std::string utf8(const QString &text) {
    return text.toStdString();
}
inline QString fromUtf8(const std::string &text) {
    return QString::fromStdString(text);
}

} // namespace halvex
