#pragma once

#include "generator/PluginDescription.h"

#include <string>
#include <vector>

namespace halvex {

// What the answers hold that the wizard's checks let through but Free Pascal will not compile:
// names that are no Pascal identifiers (or are words Pascal reserves), menu and button names
// given twice, apostrophes inside the texts written between quotes. The files are still
// written as the wizard writes them; each warning names the answer, says why, and which file
// will not compile. Only what a file that is written reads is looked at.
std::vector<std::string> nameWarnings(const PluginDescription &d);

// The same for the C++ flavour: names that are no C++ identifiers (or are keywords), member
// names given twice (C++ tells case apart), and names CMake will not take. `sourcePath` is the
// source as the CMake project names it.
std::vector<std::string> cppNameWarnings(const PluginDescription &d, const std::string &sourcePath);

} // namespace halvex
