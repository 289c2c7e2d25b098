#pragma once

#include "generator/GeneratedFile.h"
#include "generator/Generator.h"
#include "generator/PluginDescription.h"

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
FinishTargets targetsAsTyped(const PluginDescription &d);

// One file Finish writes: what it holds ("plug-in unit"), where it goes, and how its text is
// built into a buffer.
struct FinishFile {
    std::string what;
    std::string fileName;
    std::function<void(UnitBuffer &)> build;
};

// The files of the description, in the order Finish writes them: the plug-in unit, the library
// project and, when asked, the shared unit. They read `d`, which must outlive them.
std::vector<FinishFile> finishFiles(const PluginDescription &d, const FinishTargets &targets);

// The files of the C++ flavour, in the order Finish writes them: the add-in's source and its
// CMake project, under the names the targets' unit and project files give (cppSourceFileName,
// cppProjectFileName). They read `d`, which must outlive them.
FinishTargets cppTargetsAsTyped(const PluginDescription &d);
std::vector<FinishFile> cppFinishFiles(const PluginDescription &d, const FinishTargets &targets);

// One message for each two files that are the same file (the same name after "." and ".."
// and symbolic links, or one file under two hard-linked names): the later text is what the
// file keeps, as Finish writes in order.
std::vector<std::string> sameFileWarnings(const std::vector<FinishFile> &files);

struct FinishResult {
    bool checked = false;             // false: the unit file name check failed, nothing written
    std::string checkMessage;         // its message when it failed
    std::vector<std::string> written; // the file names written, as given, in order
};

// Finish: checks the unit file name, then builds and writes each file in order. `buffer` ends
// holding the last text built (the text that failed to be written, on an error). Files of
// earlier steps stay when a later one fails with FileWriteError. `onWritten` is told each file
// as it lands.
FinishResult finish(const PluginDescription &d, const std::vector<FinishFile> &files,
                    std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten = {});

// The same, for the description's files under the names as typed, as the wizard writes them.
FinishResult finish(const PluginDescription &d, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten = {});

// The same without a buffer: each file is written as its text is built and never held whole,
// so texts of any size cost little memory. A failure leaves a file as GeneratedFile does.
FinishResult finishStreaming(const PluginDescription &d, const std::vector<FinishFile> &files,
                             const std::function<void(const std::string &)> &onWritten = {});

} // namespace halvex
