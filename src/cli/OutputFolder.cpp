#include "cli/OutputFolder.h"

#include "cli/AnswersJson.h"
#include "cli/AnswersReader.h"
#include "generator/GeneratedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace halvex {

namespace {

std::string realPath(const std::string &path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool inside(const std::string &path, const std::string &folder) {
    return path == folder || path.starts_with(folder == "/" ? folder : folder + "/");
}

} // namespace

OutputFolder::OutputFolder(std::string folder)
    : folder_(std::move(folder)), real_(realPath(folder_)) {
    struct stat st {};
    if (real_.empty() || ::stat(real_.c_str(), &st) != 0)
        throw AnswersError("output folder " + folder_ + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        throw AnswersError("output folder " + folder_ + ": " + std::strerror(ENOTDIR));
}

std::string OutputFolder::resolve(const char *key, const std::string &name) const {
    if (name.empty())
        return name;
    if (name.starts_with('/'))
        refuse(key, name);
    int depth = 0;
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part(name.data() + start, slash - start);
        if (part == "..") {
            if (--depth < 0)
                refuse(key, name);
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = slash + 1;
    }
    const std::string path = folder_ + "/" + name;
    const std::string folder = realPath(folderOf(resolveLinks(path)));
    // A folder that does not exist holds no file either: writing fails there as usual.
    if (!folder.empty() && !inside(folder, real_))
        refuse(key, name);
    return path;
}

void OutputFolder::refuse(const char *key, const std::string &name) const {
    throw AnswersError(std::string(key) + " " + jsonQuoted(name) +
                       " leads outside the output folder " + folder_);
}

} // namespace halvex
