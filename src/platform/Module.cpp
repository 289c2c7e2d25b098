#include "platform/Module.h"

#include <dlfcn.h>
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
