#pragma once

#include <string>

namespace halvex {

// The folder of --output-dir, which every file name of the answers must stay in. Refusals are
// AnswersError: bad input.
class OutputFolder {
public:
    // Throws when the folder is not there or is not a folder.
    explicit OutputFolder(std::string folder);

    // Where the answer `key` names a file: inside the folder. Refused when it leads outside: an
    // absolute name, one whose ".." climb above the folder, or one whose file, after following
    // links, lies in a folder outside. An empty name stays empty and fails to be written as it
    // would anywhere.
    std::string resolve(const char *key, const std::string &name) const;

private:
    [[noreturn]] void refuse(const char *key, const std::string &name) const;

    std::string folder_; // as given, for messages and the names inside
    std::string real_;   // with every link followed
};

} // namespace halvex
