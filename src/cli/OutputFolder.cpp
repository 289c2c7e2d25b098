/*
 * Holds generated files to one output folder by comparing paths. The constructor works out the
 * folder's forms once and throws AnswersError unless it is an existing directory; resolve() then
 * joins each name to the folder and compares like with like, real path with real path or
 * normalised text with normalised text.
 */
#include "cli/OutputFolder.h"

#include "cli/AnswersJson.h"
#include "cli/AnswersReader.h"
#include "generator/GeneratedFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace halvex {

namespace {

std::string realPath(const std::string &path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// Works on the text alone, so the path need not exist: "/a/b/../c/" becomes "/a/c". The root keeps
// its slash.
std::string normalAbsolute(const std::string &path) {
    std::error_code error;
    std::string normal = std::filesystem::absolute(path, error).lexically_normal().string();
    if (normal.size() > 1 && normal.ends_with('/'))
        normal.pop_back();
    return normal;
}

// The added slash keeps "/out2/x" from counting as inside "/out"; the root already ends in one.
bool inside(const std::string &path, const std::string &folder) {
    return path == folder || path.starts_with(folder == "/" ? folder : folder + "/");
}

} // namespace

// The other two members are built from folder_, so it must stay declared first. real_ comes last,
// leaving errno from realpath for the message below.
OutputFolder::OutputFolder(std::string folder)
    : folder_(std::move(folder)), absolute_(normalAbsolute(folder_)), real_(realPath(folder_)) {
    struct stat st {};
    if (real_.empty() || ::stat(real_.c_str(), &st) != 0)
        throw AnswersError("output folder " + folder_ + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        throw AnswersError("output folder " + folder_ + ": " + std::strerror(ENOTDIR));
}

std::string OutputFolder::resolve(const char *key, const std::string &name) const {
    if (name.empty())
        return name;
    const std::string path = name.starts_with('/') ? name : folder_ + "/" + name;
    // The folder the file would land in, its links followed, must lie inside. Where that
    // folder is not there, writing fails as it would anywhere; the name itself must still not
    // point outside.
    const std::string target = resolveLinks(path);
    const std::string folder = realPath(folderOf(target));
    if (folder.empty() ? !inside(normalAbsolute(target), absolute_) : !inside(folder, real_))
        refuse(key, name);
    return path;
}

void OutputFolder::refuse(const char *key, const std::string &name) const {
    throw AnswersError(std::string(key) + " " + jsonQuoted(name) +
                       " leads outside the output folder " + folder_);
}

} // namespace halvex
