#pragma once

#include "generator/GeneratedFile.h"
#include "generator/PluginDescription.h"

#include <functional>
#include <string>
#include <vector>

namespace halvex {

struct FinishResult {
    bool checked = false;             // false: the unit file name check failed, nothing written
    std::string checkMessage;         // its message when it failed
    std::vector<std::string> written; // the file names written, as typed, in order
};

// Finish: checks the unit file name, then builds and writes the unit, the project and,
// when asked, the shared unit, in that order. `buffer` ends holding the last text built
// (the text that failed to be written, on an error). Files of earlier steps stay when a
// later one fails with FileWriteError. `onWritten` is told each file as it lands.
FinishResult finish(const PluginDescription &d, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten = {});

} // namespace halvex
