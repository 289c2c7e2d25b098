#pragma once

#include "cli/CliInput.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace halvex {

// Exit statuses of the command-line generator.
enum CliStatus : int {
    kCliWritten = 0,
    kCliCheckFailed = 1, // a page check refused the answers, as the wizard would
    kCliBadInput = 2,    // bad command line or answers; nothing written
    kCliWriteFailed = 3, // a file or standard output could not be written; earlier files kept
};

// The whole command-line generator behind main: parses the arguments (those after the
// program name), reads the answers from a file or from `in`, checks them and writes or shows
// the files. Paths written and dry-run texts go to `out`; errors and warnings to `err`. A
// failure of `out` is reported at the end (with the system's reason when `out` writes
// through an FdOutputBuffer).
int runCli(const std::vector<std::string> &args, ByteSource &in, std::ostream &out,
           std::ostream &err);

} // namespace halvex
