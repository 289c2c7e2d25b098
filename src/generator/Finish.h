#pragma once

#include "generator/PluginDescription.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace halvex {

// The error every failure of writing a generated file raises; its message is the one the
// user sees: "Cannot create file %s" or "Stream write error".
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes text to fileName as typed (relative names from the current directory) through a
// temporary file and a rename, so a failed write leaves the old file as it was (and its
// mode). A symbolic link is written through; a target that exists but is no regular file
// (directory, FIFO, device) is refused. Throws FileWriteError.
void writeGeneratedFile(const std::string &fileName, const std::string &text);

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
