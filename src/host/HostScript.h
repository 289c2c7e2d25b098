#pragma once

#include "host/HostCommandLine.h"

#include <cstddef>
#include <ostream>

namespace halvex {

class HostWindow;

// Carries out a command line on a host window: loads the add-ins of the directory and those
// named, then runs the steps. What a step prints goes to `out`, a step that cannot be done is
// explained on `err`; a failed load is shown by the window (a message box) and counts as a
// failure too.
class HostScript {
public:
    HostScript(HostWindow &window, std::ostream &out, std::ostream &err)
        : window_(window), out_(out), err_(err) {}

    // The add-ins of the add-in directory (unless left out) and those named as arguments.
    bool loadStartupAddins(const HostOptions &options);
    bool runStep(const HostStep &step);

private:
    bool fail(const HostStep &step, const QString &reason);
    bool click(const HostStep &step);
    bool clickButton(const HostStep &step);
    // True unless an add-in's handler raised since the count was `errorsBefore`.
    bool handled(const HostStep &step, std::size_t errorsBefore);
    bool screenshot(const HostStep &step);

    HostWindow &window_;
    std::ostream &out_;
    std::ostream &err_;
};

} // namespace halvex
