#pragma once

#include "generator/GeneratedFile.h"
#include "generator/PackedDescription.h"
#include "generator/PluginDescription.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace halvex {

// Where Finish writes each text. The texts themselves always come from the names as typed.
struct FinishTargets {
    std::string unitFile;
    std::string projectFile;
    std::string sharedUnitFile;
};

// The names as typed, which is where the wizard writes.
FinishTargets targetsAsTyped(const PluginSettings &d);

// One message for each two texts that go to the same file (the same name after "." and ".."
// and symbolic links, or one file under two hard-linked names): the later text is what the
// file keeps, as Finish writes in order.
std::vector<std::string> sameFileWarnings(const PluginSettings &d, const FinishTargets &targets);

struct FinishResult {
    bool checked = false;             // false: the unit file name check failed, nothing written
    std::string checkMessage;         // its message when it failed
    std::vector<std::string> written; // the file names written, as given, in order
};

// Finish: checks the unit file name, then builds and writes the unit, the project and,
// when asked, the shared unit, in that order. `buffer` ends holding the last text built
// (the text that failed to be written, on an error). Files of earlier steps stay when a
// later one fails with FileWriteError. `onWritten` is told each file as it lands.
FinishResult finish(const PluginDescription &d, const FinishTargets &targets, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten = {});

// Units of this many menus and buttons together on are built on two threads at once.
inline constexpr std::size_t kUnitInTwoFrom = 2000;

// The same without a buffer: each file is written as its text is built and never held whole,
// so texts of any size cost little memory. A failure leaves a file as GeneratedFile does.
// From `unitInTwoFrom` items on, the unit is built in two parts at once, each thread writing
// its own part of the file.
FinishResult finishStreaming(const PluginDescription &d, const FinishTargets &targets,
                             const std::function<void(const std::string &)> &onWritten = {});
FinishResult finishStreaming(const PackedDescription &d, const FinishTargets &targets,
                             const std::function<void(const std::string &)> &onWritten = {},
                             std::size_t unitInTwoFrom = kUnitInTwoFrom);

// The same, to the names as typed.
FinishResult finish(const PluginDescription &d, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten = {});

} // namespace halvex
