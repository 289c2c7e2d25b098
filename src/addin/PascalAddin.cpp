/*
 * Runs the code of a Pascal add-in through the one boundary function its library exports, and
 * keeps the clients it registers. inspect() looks that function up and builds the object;
 * callEntry, callExit, callClick and InsertClient then go through the private invoke(), which
 * turns every status but kDone into a C++ exception. InsertClient and RemoveClient edit the list
 * that clients() returns, keyed by object address. isFreePascalLibrary stands apart: it reads
 * section names from the file itself and loads nothing.
 */
#include "addin/PascalAddin.h"

#include "addin/PascalGates.h"
#include "platform/Module.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <vector>

namespace halvex {

namespace {

// HalvexPascalInvoke's kinds of call and results (HalvexAddinManagerBridge.pas).
enum : std::int32_t { kEntry = 0, kExit = 1, kClick = 2, kClientName = 3, kClientVersion = 4 };
enum : std::int32_t { kDone = 0, kRaised = 1, kRefused = 2 };

// The names halvex-fpc-build exports beside the entry: the SDK's boundary, the style it found in
// the add-in's unit and the client's GetName and GetVersion, when the unit has them.
constexpr char kInvokeSymbol[] = "HalvexPascalInvoke";
constexpr char kStyleSymbol[] = "HalvexPascalStyle";
constexpr char kGetNameSymbol[] = "HalvexPascalClientGetName";
constexpr char kGetVersionSymbol[] = "HalvexPascalClientGetVersion";

} // namespace

// Only the invoke symbol is required. A missing name or version getter stays null and InsertClient
// skips it. The pointers kept here lead into the library, so it must stay mapped for as long as
// the object is used.
std::shared_ptr<TPascalAddin> TPascalAddin::inspect(const Module &library) {
    auto invoke = reinterpret_cast<TInvoke>(library.symbol(kInvokeSymbol));
    if (!invoke)
        return nullptr;
    auto addin = std::make_shared<TPascalAddin>();
    addin->invoke_ = invoke;
    // The style is read as a variable, not called. Without the symbol, or with any value but 2,
    // the add-in counts as Simple.
    if (const auto *style = static_cast<const std::int32_t *>(library.symbol(kStyleSymbol)))
        addin->style_ = *style == static_cast<std::int32_t>(TStyle::Interactive)
                            ? TStyle::Interactive
                            : TStyle::Simple;
    addin->getName_ = library.symbol(kGetNameSymbol);
    addin->getVersion_ = library.symbol(kGetVersionSymbol);
    return addin;
}

void TPascalAddin::invoke(std::int32_t kind, void *code, void *data, void *argument,
                          void *output) const {
    HString error{};
    const std::int32_t status = invoke_(&pascalHost(), kind, code, data, argument, output, &error);
    if (status == kDone)
        return;
    // A kRaised message passes unchanged, while a status outside the enum is reported by number: 7
    // gives "the add-in's boundary answered 7: " and the message.
    std::string message = HStringToString(error);
    if (status == kRefused)
        message = "the add-in refused the call: " + message;
    else if (status != kRaised)
        message = "the add-in's boundary answered " + std::to_string(status) + ": " + message;
    throw EHalvexAddinManagerException(message);
}

bool TPascalAddin::callEntry(void *entry, THalvexAddinManagerParams *params,
                             void **exitProc) const {
    // One byte, as a Pascal Boolean is. It starts at 0, so an entry that stores nothing counts as
    // having declined.
    unsigned char accepted = 0;
    invoke(kEntry, entry, params, exitProc, &accepted);
    return accepted != 0;
}

void TPascalAddin::callExit(void *exitProc) const {
    invoke(kExit, exitProc, nullptr, nullptr, nullptr);
}

void TPascalAddin::callClick(void *code, void *data, void *sender) const {
    invoke(kClick, code, data, sender, nullptr);
}

bool TPascalAddin::InsertClient(void *client) {
    // The address is only compared here, so the null test can follow the search.
    const auto known = std::find_if(clients_.begin(), clients_.end(),
                                    [&](const TClient &c) { return c.Object == client; });
    if (!client || known != clients_.end())
        return false;
    TClient entry;
    entry.Object = client;
    // Asked once, as the client registers: a listing of add-ins then runs none of their code.
    try {
        if (getName_) {
            HString name{};
            invoke(kClientName, getName_, client, nullptr, &name);
            entry.Name = HStringToString(name);
        }
        if (getVersion_) {
            std::int32_t version = 0;
            invoke(kClientVersion, getVersion_, client, nullptr, &version);
            entry.Version = version;
        }
    } catch (const std::exception &e) {
        // When GetName raises, GetVersion is not asked, and the client is still added with the
        // message in place of the values.
        entry.Error = e.what();
    }
    clients_.push_back(std::move(entry));
    return true;
}

bool TPascalAddin::RemoveClient(void *client) {
    // At most one entry can match, because InsertClient refuses an address it already holds.
    const auto known = std::find_if(clients_.begin(), clients_.end(),
                                    [&](const TClient &c) { return c.Object == client; });
    if (known == clients_.end())
        return false;
    clients_.erase(known);
    return true;
}

bool isFreePascalLibrary(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    // The last test also rejects a file with no sections, since an index of 0 is not below a count
    // of 0. After it, sections[e_shstrndx] is in range.
    if (!file.read(reinterpret_cast<char *>(&header), sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return false;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    file.seekg(static_cast<std::streamoff>(header.e_shoff));
    if (!file.read(reinterpret_cast<char *>(sections.data()),
                   static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
        return false;
    const Elf64_Shdr &names = sections[header.e_shstrndx];
    // A table of section names is small; a larger one is not the compiler's.
    if (names.sh_size > (1u << 20))
        return false;
    // The string's own terminator ends the strcmp below even when the last name in the file has
    // none; the offset test keeps each name's start inside the table.
    std::string table(names.sh_size, '\0');
    file.seekg(static_cast<std::streamoff>(names.sh_offset));
    if (!file.read(table.data(), static_cast<std::streamsize>(table.size())))
        return false;
    for (const Elf64_Shdr &section : sections) {
        if (section.sh_name < table.size() &&
            std::strcmp(table.c_str() + section.sh_name, ".fpcdata") == 0)
            return true;
    }
    return false;
}

} // namespace halvex
