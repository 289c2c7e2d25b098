#pragma once

// How GoogleTest prints our values and Qt's in failure messages, in one place for every test
// program. Parameterised suites name their cases through these too.

#include <QString>
#include <ostream>

// Qt's types live in the global namespace, so their printer does too.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}
