/*
 * Loads a shared library through the system's dynamic loader and puts into plain words why a file
 * cannot be loaded. Opening first drops any library already held, then reads the file's ELF
 * headers, and calls dlopen only if they show no problem. The address ranges of the loaded
 * segments are kept from then on: they tell whether an address lies in the library and, after
 * dlclose, whether something is still mapped there. Handle, path and ranges belong together: they
 * are set, moved and cleared as one. The queries that take a path need no open library.
 */
#include "platform/Module.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <sys/stat.h>
#include <system_error>
#include <type_traits>
#include <utility>

namespace halvex {

namespace {

// dlerror hands out its message once and then forgets it, so this is called once per failure. The
// fallback covers a failure for which the loader left no message.
std::string lastError(const char *fallback) {
    const char *text = dlerror();
    return text ? std::string(text) : std::string(fallback);
}

// dlopen searches the library path for a bare file name; a file named on a command line or in
// a directory listing must be the file in the current directory instead.
std::string pinnedPath(const std::string &path) {
    // "plugin.so" becomes "./plugin.so", while "lib/plugin.so" stays as it is. That is also the
    // file checkHeaders opens, so the headers checked and the library loaded come from the same
    // path.
    if (path.find('/') != std::string::npos)
        return path;
    return "./" + path;
}

using Header = std::conditional_t<sizeof(void *) == 8, Elf64_Ehdr, Elf32_Ehdr>;
using ProgramHeader = std::conditional_t<sizeof(void *) == 8, Elf64_Phdr, Elf32_Phdr>;
using SectionHeader = std::conditional_t<sizeof(void *) == 8, Elf64_Shdr, Elf32_Shdr>;
using Symbol = std::conditional_t<sizeof(void *) == 8, Elf64_Sym, Elf32_Sym>;
// The word size is that of this process, not of the machine: a 32-bit build on a 64-bit system
// accepts only 32-bit libraries.
constexpr unsigned char kOwnClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kOwnData =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
#if defined(__x86_64__)
constexpr int kOwnMachine = EM_X86_64;
#elif defined(__i386__)
constexpr int kOwnMachine = EM_386;
#elif defined(__aarch64__)
constexpr int kOwnMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr int kOwnMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kOwnMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr int kOwnMachine = EM_PPC64;
#elif defined(__powerpc__)
constexpr int kOwnMachine = EM_PPC;
#elif defined(__s390__)
constexpr int kOwnMachine = EM_S390;
#elif defined(__loongarch__)
// Must stay equal to the literal case in machineName, or messages would show the bare number for
// this host.
constexpr int kOwnMachine = 258;
#elif defined(__mips__)
constexpr int kOwnMachine = EM_MIPS;
#else
// Unknown here: dlopen alone judges the machine.
constexpr int kOwnMachine = -1;
#endif

std::string machineName(int machine) {
    switch (machine) {
    case EM_386:
        return "x86";
    case EM_X86_64:
        return "x86-64";
    case EM_ARM:
        return "ARM";
    case EM_AARCH64:
        return "AArch64";
    case EM_RISCV:
        return "RISC-V";
    case EM_PPC:
        return "PowerPC";
    case EM_PPC64:
        return "PowerPC 64";
    case EM_S390:
        return "IBM Z";
    case EM_MIPS:
        return "MIPS";
    case EM_SPARC:
    case EM_SPARCV9:
        return "SPARC";
    case EM_IA_64:
        return "IA-64";
    case EM_68K:
        return "m68k";
    case EM_SH:
        return "SuperH";
    case EM_PARISC:
        return "PA-RISC";
    case EM_ALPHA:
        return "Alpha";
    case 258:
        return "LoongArch";
    default:
        return "ELF machine " + std::to_string(machine);
    }
}

// Callers pass only ELFCLASS32 or ELFCLASS64; checkHeaders turns other classes away before it asks
// for a name.
std::string bits(int elfClass) {
    return elfClass == ELFCLASS32 ? "32" : "64";
}

// What the file's headers say against loading it here, in our words rather than the loader's:
// not ELF, another word size, byte order or machine, not a library, or cut short. The extent
// matters most: dlopen maps a library's segments where its program headers say and never
// compares them with the file's size, so a library cut short maps, and the first touch of a
// page beyond the end kills the process with SIGBUS.
std::string checkHeaders(const std::string &path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // An empty result means no objection, not proof that the file loads. A file that cannot be
    // opened gets one too, and in open the dlopen that follows then reports the reason.
    if (!file)
        return {};
    const auto size = static_cast<std::uint64_t>(file.tellg());
    // The text leaves a parenthesis open; each return that uses it appends its own detail and the
    // closing one.
    const std::string cutShort =
        "it is cut short or damaged (the file has " + std::to_string(size) + " bytes, ";
    Header header{};
    file.seekg(0);
    file.read(reinterpret_cast<char *>(&header), sizeof header);
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "it is not a shared library (no ELF header)";
    // Class and byte order are the single bytes at 4 and 5 of the header, so six bytes are enough
    // to judge them. A truncated library for another word size is thus still reported as such,
    // before the full header is demanded.
    if (got <= EI_DATA)
        return cutShort + "its ELF header alone needs " + std::to_string(sizeof header) + ")";
    const int elfClass = header.e_ident[EI_CLASS];
    if (elfClass != kOwnClass) {
        if (elfClass != ELFCLASS32 && elfClass != ELFCLASS64)
            return "it is not a shared library (unknown ELF class " + std::to_string(elfClass) +
                   ")";
        return "it is a " + bits(elfClass) + "-bit library; this host loads " + bits(kOwnClass) +
               "-bit ones";
    }
    const int data = header.e_ident[EI_DATA];
    if (data != kOwnData) {
        if (data != ELFDATA2LSB && data != ELFDATA2MSB)
            return "it is not a shared library (unknown ELF byte order " + std::to_string(data) +
                   ")";
        return data == ELFDATA2MSB
                   ? "it is a big-endian library; this host loads little-endian ones"
                   : "it is a little-endian library; this host loads big-endian ones";
    }
    // The fields below are wider than a byte and placed by word size, so they can be read only now
    // that class and byte order match and the whole header is there.
    if (got < sizeof header)
        return cutShort + "its ELF header alone needs " + std::to_string(sizeof header) + ")";
    if (kOwnMachine >= 0 && header.e_machine != kOwnMachine)
        return "it is built for another machine (" + machineName(header.e_machine) +
               "); this host runs on " + machineName(kOwnMachine);
    if (header.e_type == ET_REL)
        return "it is an object file, not a shared library (link it with -shared)";
    if (header.e_type == ET_EXEC)
        return "it is a program, not a shared library";
    if (header.e_type != ET_DYN)
        return "it is not a shared library (ELF type " + std::to_string(header.e_type) + ")";
    // With entries of another size the loop below would misread the table, so the verdict is left
    // to dlopen.
    if (header.e_phentsize != sizeof(ProgramHeader))
        return {};
    const std::uint64_t tableEnd =
        std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
    // The offset is also tested alone because a huge one could wrap the sum round to a small
    // number. In a 64-bit file, 9 headers of 56 bytes at offset 64 end at byte 568.
    if (header.e_phoff > size || tableEnd > size)
        return cutShort + "its program headers end at byte " + std::to_string(tableEnd) + ")";
    file.seekg(static_cast<std::streamoff>(header.e_phoff));
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment{};
        if (!file.read(reinterpret_cast<char *>(&segment), sizeof segment))
            return {};
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC)
            continue;
        // Uses the size in the file, not in memory: the zero-filled tail of a segment has no bytes
        // in the file. Offset 0x2000 with 0x500 bytes ends at 9472, so a file of 9000 bytes is
        // refused.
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
            // Base address and name must both match, since an address alone need not be unique:
            // objects linked at fixed addresses all have base 0.
            if (info->dlpi_addr != search->map->l_addr || !info->dlpi_name ||
                std::strcmp(info->dlpi_name, search->map->l_name) != 0)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto &header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD)
                    continue;
                const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
                // The end is exclusive and counts p_memsz, so zero-initialised variables beyond
                // the file's data belong to the library too.
                search->segments.emplace_back(start, start + header.p_memsz);
            }
            // A nonzero result ends the walk through the objects.
            return 1;
        },
        &search);
    return search.segments;
}

// Whether a loaded segment of any object holds this address.
bool anyObjectAt(std::uintptr_t address) {
    struct Search {
        std::uintptr_t address;
        bool found;
    } search{address, false};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto *search = static_cast<Search *>(data);
            for (int i = 0; i < info->dlpi_phnum && !search->found; ++i) {
                const auto &header = info->dlpi_phdr[i];
                const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
                search->found = header.p_type == PT_LOAD && search->address >= start &&
                                search->address < start + header.p_memsz;
            }
            return search->found ? 1 : 0;
        },
        &search);
    return search.found;
}

} // namespace

// Taking the handle away makes close on the source return early, so the library is not unloaded
// twice.
Module::Module(Module &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)),
      segments_(std::move(other.segments_)) {}

Module &Module::operator=(Module &&other) noexcept {
    // Without this test, a self-assignment would close the library and lose the handle.
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        segments_ = std::move(other.segments_);
    }
    return *this;
}

std::string Module::headerProblem(const std::string &path) {
    return checkHeaders(path);
}

// The previous library is gone even when the new one fails, so after a false result the module is
// empty. The error text is written only on failure.
bool Module::open(const std::string &path, std::string &error) {
    close();
    if (std::string cause = checkHeaders(path); !cause.empty()) {
        error = std::move(cause);
        return false;
    }
    dlerror();
    // RTLD_NOW makes an unresolved function fail here rather than at its first call. RTLD_LOCAL
    // keeps the library's symbols from resolving references in libraries loaded later.
    handle_ = dlopen(pinnedPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error = lastError("the library could not be loaded");
        return false;
    }
    path_ = path;
    segments_ = segmentsOf(handle_);
    return true;
}

// False for every address when no library is loaded or its segments were not found.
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
    // Clears an older message. A symbol may exist with a null address, which is no error to dlsym;
    // a leftover message would then be reported as the cause.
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

// Closing an empty module succeeds. The flag is optional and is set to false first, so it has a
// value on the early return as well.
bool Module::close(std::string &error, bool *staysMapped) {
    if (staysMapped)
        *staysMapped = false;
    if (!handle_)
        return true;
    dlerror();
    const int result = dlclose(handle_);
    // dlclose only drops a reference, so success does not mean the code is gone. The handle can no
    // longer be asked, hence the saved start of the first segment. Without saved segments the flag
    // stays false.
    if (staysMapped && !segments_.empty())
        *staysMapped = anyObjectAt(segments_.front().first);
    // The state is cleared even if dlclose failed, so a second close does nothing and reports
    // success.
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
    // Compared by file identity: asking the loader by name would open the file, and opening a
    // FIFO blocks.
    struct stat wanted {};
    // stat follows symbolic links, so a link to a loaded library counts as that library.
    if (::stat(path.c_str(), &wanted) != 0 || !S_ISREG(wanted.st_mode))
        return false;
    struct Search {
        dev_t device;
        ino_t inode;
        bool found;
    } search{wanted.st_dev, wanted.st_ino, false};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto *search = static_cast<Search *>(data);
            struct stat loaded {};
            // The main program is usually listed with an empty name and is skipped; a name without
            // a file behind it fails stat and does not match.
            if (info->dlpi_name && *info->dlpi_name && ::stat(info->dlpi_name, &loaded) == 0 &&
                loaded.st_dev == search->device && loaded.st_ino == search->inode)
                search->found = true;
            return search->found ? 1 : 0;
        },
        &search);
    return search.found;
}

// An empty result means a regular file, reached directly or through links.
std::string Module::whyNotAFile(const std::string &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode))
            return {};
        if (S_ISDIR(info.st_mode))
            return "it is a directory, not a file";
        if (S_ISFIFO(info.st_mode))
            return "it is a FIFO, not a file";
        if (S_ISSOCK(info.st_mode))
            return "it is a socket, not a file";
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            return "it is a device, not a file";
        return "it is not a file";
    }
    // Saved at once, because the calls below may change errno.
    const int error = errno;
    if (error == ELOOP)
        return "its symbolic links go round in a loop";
    if (error == ENOENT) {
        struct stat link {};
        std::error_code ignored;
        // lstat looks at the link itself, so it succeeds where stat failed if the last part of the
        // path is a dangling link.
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return "it is a symbolic link to " +
                   std::filesystem::read_symlink(path, ignored).string() + ", which does not exist";
        return "the file does not exist";
    }
    if (error == ENOTDIR)
        return "a part of its path is not a directory";
    if (error == EACCES)
        return "a folder on its path may not be searched (permission denied)";
    return std::generic_category().message(error);
}

// Lists the symbols the library defines with GNU unique binding; glibc keeps a library mapped
// after dlclose once such a symbol of it is in use. A file that cannot be read or does not fit
// yields an empty list.
std::vector<std::string> Module::uniqueSymbols(const std::string &path) {
    std::vector<std::string> names;
    std::ifstream file(path, std::ios::binary);
    Header header{};
    if (!file.read(reinterpret_cast<char *>(&header), sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != kOwnClass || header.e_shentsize != sizeof(SectionHeader))
        return names;
    const auto sectionAt = [&](std::size_t index, SectionHeader &section) {
        file.seekg(static_cast<std::streamoff>(header.e_shoff + index * sizeof section));
        return index < header.e_shnum &&
               static_cast<bool>(file.read(reinterpret_cast<char *>(&section), sizeof section));
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        SectionHeader symbols{};
        SectionHeader strings{};
        if (!sectionAt(i, symbols))
            break;
        // sh_link of a symbol table is the index of the section with its names.
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Symbol) ||
            !sectionAt(symbols.sh_link, strings))
            continue;
        // At most 16 MiB of names are read, whatever size the header claims; symbols named beyond
        // that are left out below.
        std::string text(
            static_cast<std::size_t>(std::min<std::uint64_t>(strings.sh_size, 1 << 24)), '\0');
        file.seekg(static_cast<std::streamoff>(strings.sh_offset));
        // A failed read leaves the stream in its failed state, so the next sectionAt fails as well
        // and the names found so far are returned.
        if (!file.read(text.data(), static_cast<std::streamsize>(text.size())))
            continue;
        file.seekg(static_cast<std::streamoff>(symbols.sh_offset));
        for (std::uint64_t n = 0; n < symbols.sh_size / sizeof(Symbol); ++n) {
            Symbol symbol{};
            if (!file.read(reinterpret_cast<char *>(&symbol), sizeof symbol))
                break;
            // The binding is the upper four bits of st_info in both word sizes, so the 64-bit
            // macro serves both: 0xA1 gives 10, STB_GNU_UNIQUE. Undefined entries are only
            // references to another library's symbol.
            if (ELF64_ST_BIND(symbol.st_info) == STB_GNU_UNIQUE && symbol.st_shndx != SHN_UNDEF &&
                symbol.st_name < text.size())
                names.emplace_back(text.c_str() + symbol.st_name);
        }
    }
    return names;
}

} // namespace halvex
