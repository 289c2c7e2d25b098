#include "platform/Module.h"

#include <array>
#include <dlfcn.h>
#include <fstream>
#include <utility>

namespace halvex {

namespace {

std::string lastError(const char *fallback) {
    const char *text = dlerror();
    return text ? std::string(text) : std::string(fallback);
}

// dlopen searches the library path for a bare file name; a file named on a command line or in
// a directory listing must be the file in the current directory instead.
std::string pinnedPath(const std::string &path) {
    if (path.find('/') != std::string::npos)
        return path;
    return "./" + path;
}

// The first bytes of an ELF file: identification, type and machine.
struct ElfStart {
    bool read = false;
    bool elf = false;
    int elfClass = 0;
    int machine = 0;
};

ElfStart readElfStart(const std::string &path) {
    ElfStart start;
    std::array<unsigned char, 20> bytes{};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char *>(bytes.data()), bytes.size()))
        return start;
    start.read = true;
    start.elf = bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
    start.elfClass = bytes[4];
    // e_machine, in the byte order the file declares.
    start.machine = bytes[5] == 2 ? (bytes[18] << 8 | bytes[19]) : (bytes[19] << 8 | bytes[18]);
    return start;
}

// dlopen says "No such file or directory" for a library of another machine; say what it is.
std::string explainFailure(const std::string &path) {
    const ElfStart file = readElfStart(path);
    if (!file.read)
        return {};
    if (!file.elf)
        return "it is not a shared library (no ELF header)";
    const ElfStart self = readElfStart("/proc/self/exe");
    if (self.read && self.elf && file.elfClass == self.elfClass && file.machine != self.machine)
        return "it is built for another machine (ELF machine " + std::to_string(file.machine) +
               ", this process runs machine " + std::to_string(self.machine) + ")";
    return {};
}

} // namespace

Module::Module(Module &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

Module &Module::operator=(Module &&other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

bool Module::open(const std::string &path, std::string &error) {
    close();
    dlerror();
    handle_ = dlopen(pinnedPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error = lastError("the library could not be loaded");
        const std::string cause = explainFailure(path);
        if (!cause.empty())
            error = cause + "; " + error;
        return false;
    }
    path_ = path;
    return true;
}

void *Module::symbol(const char *name, std::string &error) const {
    if (!handle_) {
        error = "no library is loaded";
        return nullptr;
    }
    dlerror();
    void *address = dlsym(handle_, name);
    if (!address)
        error = lastError("the symbol has a null address");
    return address;
}

void *Module::symbol(const char *name) const {
    std::string ignored;
    return symbol(name, ignored);
}

bool Module::close(std::string &error) {
    if (!handle_)
        return true;
    dlerror();
    const int result = dlclose(handle_);
    handle_ = nullptr;
    path_.clear();
    if (result != 0) {
        error = lastError("the library could not be unloaded");
        return false;
    }
    return true;
}

void Module::close() {
    std::string ignored;
    close(ignored);
}

bool Module::isMapped(const std::string &path) {
    void *handle = dlopen(pinnedPath(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

} // namespace halvex
