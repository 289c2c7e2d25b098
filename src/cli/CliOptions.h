#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace halvex {

// Bad command line: the message says what was wrong; the caller adds the program name.
class CliUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CliOptions {
    enum class Command { Generate, PrintDefaults, Help, Version };
    // What the files are written in: the wizard's Object Pascal, or an add-in of the C++ SDK.
    enum class Language { Pascal, Cpp };
    Command command = Command::Help;
    Language language = Language::Pascal;
    std::string answersFile; // "-" reads standard input
    std::string outputDir;   // empty: names as given
    bool dryRun = false;
};

// Parses the arguments after the program name. Help, then version, win over everything
// else on the line, mistakes included. Throws CliUsageError.
CliOptions parseCliArguments(const std::vector<std::string> &args);

std::string cliUsageText();

} // namespace halvex
