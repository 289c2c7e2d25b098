#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace halvex {

// One shared library mapped with dlopen, closed when the object goes. Failures are values: the
// functions return false or null and leave the system's own text in `error`.
class Module {
public:
    Module() = default;
    ~Module() { close(); }
    Module(Module &&other) noexcept;
    Module &operator=(Module &&other) noexcept;
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    // Maps the library at `path` with every symbol bound now and none of them offered to
    // libraries loaded later (RTLD_NOW | RTLD_LOCAL). A path without a slash is taken from the
    // current directory, never from the system's library search path.
    bool open(const std::string &path, std::string &error);
    bool isOpen() const { return handle_ != nullptr; }
    void *handle() const { return handle_; }
    const std::string &path() const { return path_; }

    // The address of an exported symbol; null when there is none, with the reason in `error`.
    void *symbol(const char *name, std::string &error) const;
    void *symbol(const char *name) const;

    // Whether an address lies in the library's mapped segments: its code and its data.
    bool contains(const void *address) const;

    // Unmaps the library; false with the reason when the system refused. `staysMapped`, when
    // given, tells whether the loader kept it mapped all the same, as it keeps a library with
    // unique symbols for the life of the process.
    bool close(std::string &error, bool *staysMapped = nullptr);
    void close();

    // Whether the library at `path` is mapped in this process now. The file is not opened.
    static bool isMapped(const std::string &path);

    // Why `path` names no regular file that could be loaded ("it is a directory, not a file", "the
    // file does not exist"); empty when it names one.
    static std::string whyNotAFile(const std::string &path);

    // What open() would find wrong in the file's ELF headers before mapping it (another word size
    // or machine, cut short, damaged); empty when it finds nothing.
    static std::string headerProblem(const std::string &path);

    // The names of the unique symbols (STB_GNU_UNIQUE) that the library at `path` defines: the
    // loader never unmaps a library that has one.
    static std::vector<std::string> uniqueSymbols(const std::string &path);

private:
    void *handle_ = nullptr;
    std::string path_;
    // The address ranges [first, second) of its loaded segments, read once when it is opened.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> segments_;
};

} // namespace halvex
