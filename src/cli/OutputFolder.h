#pragma once

#include <string>

namespace halvex {

// The folder of --output-dir, which every file name of the answers must stay in. Refusals are
// AnswersError: bad input.
class OutputFolder {
public:
    // Throws when the folder is not there or is not a folder.
    explicit OutputFolder(std::string folder);

    // Where the answer `key` names a file: a relative name inside the folder, an absolute one
    // as it is. Refused when the file would lie outside the folder: a name that climbs above it
    // with "..", an absolute name elsewhere, or a name whose folder, its links followed, lies
    // outside. An empty name stays empty and fails to be written as it would anywhere.
    std::string resolve(const char *key, const std::string &name) const;

private:
    [[noreturn]] void refuse(const char *key, const std::string &name) const;

    std::string folder_;   // as given, for messages and relative names
    std::string absolute_; // made absolute and normal, links left as they are
    std::string real_;     // with every link followed
};

} // namespace halvex
