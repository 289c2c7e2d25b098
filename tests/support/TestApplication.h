#pragma once

#include <QApplication>

namespace halvex::testing {

// One application for the whole test program, made by whichever test needs it first.
// It lives on the heap so that a death test may take it away in its child process.
inline void ensureApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "halvex_tests";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace halvex::testing
