// Loading and unloading add-in libraries: the manager's part that touches dlopen.
#include "addin/AddinManager.h"
#include "addin/PascalAddin.h"
#include "addin/PascalServer.h"
#include "addin/ToolServices.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace halvex {

namespace {

using TEntry = bool (*)(THalvexAddinManagerParams *, void **);

// "dir/libTools.so" names the add-in "Tools".
std::string addinNameOf(const std::string &path) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".so") == 0)
        name.resize(name.size() - 3);
    if (name.rfind("lib", 0) == 0)
        name.erase(0, 3);
    return name;
}

// Free Pascal exports nothing from a unit, so the generated project compiled as it stands has
// neither entry nor version; halvex-fpc-build exports them and the exception boundary.
constexpr char kPascalNoTool[] =
    "it was compiled by Free Pascal without halvex-fpc-build, which exports its entry point, its "
    "interface version and the boundary its calls need; build it with "
    "\"halvex-fpc-build PROJECT.dpr\"";

// The exit procedure, through the boundary of an add-in compiled by Free Pascal.
void callExitProc(const TLoadedAddin &addin) {
    if (addin.Pascal)
        addin.Pascal->CallExit(reinterpret_cast<void *>(addin.ExitProc));
    else
        addin.ExitProc();
}

std::string upperCase(std::string text) {
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

} // namespace

TAddinLoadResult THalvexAddinManager::loadFailed(TAddinLoadResult result, TAddinLoadError error,
                                                 const std::string &cause) const {
    result.Error = error;
    result.Message = "Cannot load the add-in " + result.File + ": " + cause;
    return result;
}

const TLoadedAddin *THalvexAddinManager::FindAddin(const std::string &name) const {
    for (const auto &addin : addinList_) {
        if (SameText(addin->Name, name))
            return addin.get();
    }
    return nullptr;
}

const TLoadedAddin *THalvexAddinManager::AddinOfModule(const void *handle) const {
    if (!handle)
        return nullptr;
    // The add-in being loaded asks from its entry, before it is in the list.
    if (currentAddin_ && currentAddin_->Handle.handle() == handle)
        return currentAddin_;
    for (const auto &addin : addinList_) {
        if (addin->Handle.handle() == handle)
            return addin.get();
    }
    return nullptr;
}

TAddinLoadResult THalvexAddinManager::LoadAddin(const std::string &path) {
    CheckThread("LoadAddin");
    TAddinLoadResult result;
    result.File = path;
    result.Name = addinNameOf(path);

    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return loadFailed(result, TAddinLoadError::FileNotFound,
                          std::filesystem::exists(path, error) ? "it is not a file"
                                                               : "the file does not exist");
    if (result.Name.empty())
        return loadFailed(result, TAddinLoadError::BadName,
                          "its file name gives no add-in name (libNAME.so names it NAME)");
    if (const TLoadedAddin *other = FindAddin(result.Name))
        return loadFailed(result, TAddinLoadError::AlreadyLoaded,
                          "an add-in named \"" + other->Name + "\" is already loaded from " +
                              other->Path);

    // Closed with its library on every way out below, unless it ends in the list.
    auto addin = std::make_unique<TLoadedAddin>();
    addin->Name = result.Name;
    addin->Path = path;
    std::string cause;
    if (!addin->Handle.open(path, cause))
        return loadFailed(result, TAddinLoadError::NotLoadable, cause);
    result.Stage = TAddinLoadStage::Opened;
    if (const TLoadedAddin *other = AddinOfModule(addin->Handle.handle()))
        return loadFailed(result, TAddinLoadError::AlreadyLoaded,
                          "it is the library of the add-in \"" + other->Name + "\", loaded from " +
                              other->Path);

    // Every call into an add-in compiled by Free Pascal goes through its library's boundary.
    addin->Pascal = TPascalAddin::Inspect(addin->Handle);
    auto entry = reinterpret_cast<TEntry>(addin->Handle.symbol(HalvexAddinManagerExportProc));
    const auto *version =
        static_cast<const std::int32_t *>(addin->Handle.symbol(kHalvexAddinVersionSymbol));
    if (!addin->Pascal && (!entry || !version) && IsFreePascalLibrary(path))
        return loadFailed(result, TAddinLoadError::PascalNoTool, kPascalNoTool);
    if (!entry)
        return loadFailed(result, TAddinLoadError::NoEntry,
                          std::string("it exports no entry point ") + HalvexAddinManagerExportProc);
    result.Stage = TAddinLoadStage::EntryFound;

    if (!version)
        return loadFailed(result, TAddinLoadError::NoVersion,
                          std::string("it declares no interface version (no symbol ") +
                              kHalvexAddinVersionSymbol + "); build it against the add-in SDK");
    if (*version != kHalvexAddinInterfaceVersion)
        return loadFailed(result, TAddinLoadError::VersionMismatch,
                          "it was built for interface version " + std::to_string(*version) +
                              ", this host has interface version " +
                              std::to_string(kHalvexAddinInterfaceVersion));
    result.Stage = TAddinLoadStage::VersionChecked;

    addin->Params.Service = toolServices_;
    addin->Params.User = user_;
    addin->Params.Instance = addin->Handle.handle();
    addin->Params.InterfaceVersion = kHalvexAddinInterfaceVersion;
    if (addin->Pascal) {
        std::string why;
        if (void *server = pascalServer(why))
            addin->Params.User = server;
        else if (addin->Pascal->IsInteractive())
            return loadFailed(result, TAddinLoadError::NoServer,
                              "it is a Pascal add-in of the Interactive style, which registers "
                              "with the host's Pascal server, and there is none: " +
                                  why);
    }
    if (OnGetAddinParams) {
        try {
            OnGetAddinParams(this, addin->Params);
        } catch (const std::exception &e) {
            return loadFailed(result, TAddinLoadError::HostFailed,
                              std::string("the host's OnGetAddinParams raised an error: ") +
                                  e.what());
        }
    }

    TLoadedAddin *loading = addin.get();
    void *exitProc = nullptr;
    bool accepted = false;
    const std::optional<std::string> raised = CallAddin(loading, [&] {
        accepted = loading->Pascal ? loading->Pascal->CallEntry(reinterpret_cast<void *>(entry),
                                                                &loading->Params, &exitProc)
                                   : entry(&loading->Params, &exitProc);
    });
    result.Stage = TAddinLoadStage::EntryCalled;
    if (raised || !accepted) {
        // Nothing of a refused add-in may outlive its library.
        forgetClickHandlersOf(*loading);
        removeLeftovers(*loading);
        removeCreatedPanels(*loading);
        if (raised)
            return loadFailed(result, TAddinLoadError::EntryRaised,
                              "its entry point raised an error: " + *raised);
        return loadFailed(result, TAddinLoadError::EntryFailed, "its entry point returned false");
    }
    loading->ExitProc = reinterpret_cast<THalvexExitProc>(exitProc);

    if (OnAfterAddinParams) {
        try {
            OnAfterAddinParams(this, loading->Params);
        } catch (const std::exception &e) {
            if (loading->ExitProc)
                CallAddinReported(loading, "its exit procedure", [&] { callExitProc(*loading); });
            forgetClickHandlersOf(*loading);
            removeLeftovers(*loading);
            removeCreatedPanels(*loading);
            return loadFailed(result, TAddinLoadError::HostFailed,
                              std::string("the host's OnAfterAddinParams raised an error: ") +
                                  e.what());
        }
    }

    if (!loading->Pascal)
        askIdentity(*loading);
    addinList_.push_back(std::move(addin));
    addinNames_.push_back(upperCase(result.Name));
    result.Stage = TAddinLoadStage::Loaded;
    return result;
}

void THalvexAddinManager::askIdentity(TLoadedAddin &addin) {
    const auto name =
        reinterpret_cast<THalvexAddinNameProc>(addin.Handle.symbol(kHalvexAddinNameSymbol));
    const auto version = reinterpret_cast<THalvexAddinVersionProc>(
        addin.Handle.symbol(kHalvexAddinVersionNumberSymbol));
    if (!name && !version)
        return;
    TAddinClient identity;
    const std::optional<std::string> raised = CallAddin(&addin, [&] {
        if (name)
            identity.Name = HStringToString(name());
        if (version)
            identity.Version = version();
    });
    if (raised)
        identity.Error = *raised;
    addin.Identity = std::move(identity);
}

std::vector<TAddinClient> AddinClients(const TLoadedAddin &addin) {
    if (addin.Pascal) {
        std::vector<TAddinClient> clients;
        for (const TPascalAddin::TClient &client : addin.Pascal->Clients())
            clients.push_back({client.Name, client.Version, client.Error});
        return clients;
    }
    if (addin.Identity)
        return {*addin.Identity};
    return {};
}

std::vector<TAddinLoadResult> THalvexAddinManager::LoadAddins(const std::string &directory) {
    CheckThread("LoadAddins");
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path &file = it->path();
        if (file.extension() == ".so" && it->is_regular_file(error))
            files.push_back(file.string());
    }
    if (error) {
        TAddinLoadResult result;
        result.File = directory;
        return {loadFailed(result, TAddinLoadError::FileNotFound,
                           "the add-in directory cannot be read: " + error.message())};
    }
    std::sort(files.begin(), files.end());
    std::vector<TAddinLoadResult> results;
    for (const std::string &file : files)
        results.push_back(LoadAddin(file));
    return results;
}

bool THalvexAddinManager::UnloadAddin(const std::string &Name) {
    CheckThread("UnloadAddin");
    for (std::size_t i = 0; i < addinList_.size(); ++i) {
        if (SameText(addinList_[i]->Name, Name))
            return unload(i, false);
    }
    return false;
}

bool THalvexAddinManager::unload(std::size_t index, bool force) {
    TLoadedAddin *addin = addinList_[index].get();
    if (!force && addin->ExitProc &&
        !CallAddinReported(addin, "its exit procedure", [&] { callExitProc(*addin); }))
        return false;
    // The exit procedure removes the add-in's items as a rule; what it left goes now, while
    // the code its click handlers point into is still there.
    forgetClickHandlersOf(*addin);
    removeLeftovers(*addin);
    const std::string upper = upperCase(addin->Name);
    auto name = std::find(addinNames_.begin(), addinNames_.end(), upper);
    if (name != addinNames_.end())
        addinNames_.erase(name);
    std::unique_ptr<TLoadedAddin> record = std::move(addinList_[index]);
    addinList_.erase(addinList_.begin() + static_cast<std::ptrdiff_t>(index));
    record->Handle.close();
    return true;
}

void *THalvexAddinManager::pascalServer(std::string &error) {
    if (!pascalServer_)
        pascalServer_ = TPascalServer::Open(pascalServerPath_.empty() ? TPascalServer::DefaultPath()
                                                                      : pascalServerPath_,
                                            *this, error);
    return pascalServer_ ? pascalServer_->Object() : nullptr;
}

void THalvexAddinManager::UnloadAllAddins() {
    const std::vector<std::string> names = addinNames_;
    for (const std::string &name : names)
        UnloadAddin(name);
}

} // namespace halvex
