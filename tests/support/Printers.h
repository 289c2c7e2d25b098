/*
 * Overloads of PrintTo that GoogleTest finds through the namespace of the printed type, so Qt's
 * stand in the global one and the wizard's in halvex. An overload has to be visible where an
 * assertion is compiled, or GoogleTest falls back on another way of printing, such as raw bytes.
 */
#pragma once

// How GoogleTest prints our values and Qt's in failure messages, in one place for every test
// program. Parameterised suites name their cases through these too.

#include "generator/PluginDescription.h"
#include "wizard/PageNavigation.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>

// Qt's types live in the global namespace, so their printers do too.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QPoint &p, std::ostream *os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}

inline void PrintTo(const QSize &s, std::ostream *os) {
    *os << s.width() << " x " << s.height();
}

inline void PrintTo(const QRect &r, std::ostream *os) {
    *os << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height();
}

namespace halvex {

// A two-way choice: a value other than Simple prints as Interactive.
inline void PrintTo(PluginStyle style, std::ostream *os) {
    *os << (style == PluginStyle::Simple ? "Simple" : "Interactive");
}

inline void PrintTo(WizardPage page, std::ostream *os) {
    // The enumerator's value is the index, so the names must stay in the order of WizardPage.
    static const char *const kNames[] = {"pgStyle", "pgButtons", "pgMenus", "pgAdvanced",
                                         "pgSettings"};
    const int index = static_cast<int>(page);
    // A value outside 0 to 4 prints as its number instead of reading past the table: 7 gives "page
    // 7".
    if (index >= 0 && index < 5)
        *os << kNames[index];
    else
        *os << "page " << index;
}

inline void PrintTo(PageCheck check, std::ostream *os) {
    // Indexed without a range check, so a new PageCheck value needs its name here, in enumerator
    // order.
    static const char *const kNames[] = {"none", "ValidateButtons", "ValidateMenus",
                                         "ValidateAdvanced"};
    *os << kNames[static_cast<int>(check)];
}

// With only Next enabled and finishIsDefault false this prints {Previous off, Next on, Finish off,
// default Next}.
inline void PrintTo(const Navigation &n, std::ostream *os) {
    *os << "{Previous " << (n.previousEnabled ? "on" : "off") << ", Next "
        << (n.nextEnabled ? "on" : "off") << ", Finish " << (n.finishEnabled ? "on" : "off")
        << ", default " << (n.finishIsDefault ? "Finish" : "Next") << '}';
}

inline void PrintTo(const ButtonDefinition &b, std::ostream *os) {
    *os << "{toolbar \"" << b.toolbarName << "\", Name \"" << b.Name << "\", Position "
        << b.Position << ", Hint \"" << b.Hint << "\"}";
}

inline void PrintTo(const TMenuDefinition &m, std::ostream *os) {
    *os << "{Name \"" << fixedText(m.Name) << "\", Caption \"" << fixedText(m.Caption)
        << "\", Position " << m.Position << ", Hint \"" << fixedText(m.Hint) << "\", ParentName \""
        << fixedText(m.ParentName) << "\"}";
}

} // namespace halvex
