#include "platform/Module.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fstream>
#include <link.h>
#include <string_view>
#include <type_traits>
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

constexpr std::string_view kOtherMachine = "it is built for another machine";

// dlopen says "No such file or directory" for a library of another machine, which misleads: that
// case is told in its own words alone.
std::string explainFailure(const std::string &path) {
    const ElfStart file = readElfStart(path);
    if (!file.read)
        return {};
    if (!file.elf)
        return "it is not a shared library (no ELF header)";
    const ElfStart self = readElfStart("/proc/self/exe");
    if (self.read && self.elf && file.elfClass == self.elfClass && file.machine != self.machine)
        return std::string(kOtherMachine) + " (ELF machine " + std::to_string(file.machine) +
               ", this process runs machine " + std::to_string(self.machine) + ")";
    return {};
}

// dlopen maps a library's segments where its program headers say and never compares them with
// the file's size: a library cut short maps, and the first touch of a page beyond the end kills
// the process with SIGBUS. So the headers of a library of this process's own kind are checked
// against the size first; any other kind dlopen refuses by itself.
std::string checkExtent(const std::string &path) {
    using Header = std::conditional_t<sizeof(void *) == 8, Elf64_Ehdr, Elf32_Ehdr>;
    using ProgramHeader = std::conditional_t<sizeof(void *) == 8, Elf64_Phdr, Elf32_Phdr>;
    constexpr unsigned char kOwnClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    constexpr unsigned char kOwnData =
        __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return {};
    const auto size = static_cast<std::uint64_t>(file.tellg());
    const std::string cutShort =
        "it is cut short or damaged (the file has " + std::to_string(size) + " bytes, ";
    Header header{};
    file.seekg(0);
    file.read(reinterpret_cast<char *>(&header), sizeof header);
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return {};
    if (got > EI_CLASS && header.e_ident[EI_CLASS] != kOwnClass)
        return {};
    if (got < sizeof header)
        return cutShort + "its ELF header alone needs " + std::to_string(sizeof header) + ")";
    if (header.e_ident[EI_DATA] != kOwnData || header.e_phentsize != sizeof(ProgramHeader))
        return {};
    const std::uint64_t tableEnd =
        std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
    if (header.e_phoff > size || tableEnd > size)
        return cutShort + "its program headers end at byte " + std::to_string(tableEnd) + ")";
    file.seekg(static_cast<std::streamoff>(header.e_phoff));
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment{};
        if (!file.read(reinterpret_cast<char *>(&segment), sizeof segment))
            return {};
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC)
            continue;
        const std::uint64_t end = std::uint64_t{segment.p_offset} + segment.p_filesz;
        if (segment.p_offset > size || end > size)
            return cutShort + "a segment ends at byte " + std::to_string(end) + ")";
    }
    return {};
}

using Segments = std::vector<std::pair<std::uintptr_t, std::uintptr_t>>;

// The loaded segments of the library behind a dlopen handle, found through its link map among
// the objects the dynamic loader lists.
Segments segmentsOf(void *handle) {
    struct Search {
        const link_map *map;
        Segments segments;
    } search{nullptr, {}};
    link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return {};
    search.map = map;
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto *search = static_cast<Search *>(data);
            if (info->dlpi_addr != search->map->l_addr || !info->dlpi_name ||
                std::strcmp(info->dlpi_name, search->map->l_name) != 0)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto &header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD)
                    continue;
                const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
                search->segments.emplace_back(start, start + header.p_memsz);
            }
            return 1;
        },
        &search);
    return search.segments;
}

} // namespace

Module::Module(Module &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)),
      segments_(std::move(other.segments_)) {}

Module &Module::operator=(Module &&other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        segments_ = std::move(other.segments_);
    }
    return *this;
}

bool Module::open(const std::string &path, std::string &error) {
    close();
    if (std::string cause = checkExtent(path); !cause.empty()) {
        error = std::move(cause);
        return false;
    }
    dlerror();
    handle_ = dlopen(pinnedPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error = lastError("the library could not be loaded");
        const std::string cause = explainFailure(path);
        if (!cause.empty())
            error = cause.rfind(kOtherMachine, 0) == 0 ? cause : cause + "; " + error;
        return false;
    }
    path_ = path;
    segments_ = segmentsOf(handle_);
    return true;
}

bool Module::contains(const void *address) const {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const auto &[first, last] : segments_) {
        if (at >= first && at < last)
            return true;
    }
    return false;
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
    segments_.clear();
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
