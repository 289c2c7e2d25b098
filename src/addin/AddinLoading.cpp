// Loading and unloading add-in libraries: the manager's part that touches dlopen.
#include "addin/AddinManager.h"
#include "addin/AddinProbe.h"
#include "addin/AddinRegistry.h"
#include "addin/PascalAddin.h"
#include "addin/PascalServer.h"
#include "addin/ProbeProtocol.h"
#include "addin/ToolServices.h"
#include "platform/ModalServices.h"
#include "platform/WriteAccess.h"

#include <QGuiApplication>
#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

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

// Before an add-in's items go. Qt queues a polish request for every widget it makes and keeps it
// until its event loop comes to it, which it need not have done since the add-in's entry.
// Deleting a widget whose request still waits makes Qt search its whole queue, so removing an
// add-in's 10^5 buttons would take the square of that: the requests go out first, in one pass.
void deliverPolishRequests() {
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
}

// The exit procedure, through the boundary of an add-in compiled by Free Pascal.
void callExitProc(const TAddinRecord &addin) {
    if (addin.Pascal)
        addin.Pascal->callExit(reinterpret_cast<void *>(addin.ExitProc));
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

TAddinLoadResult failure(TAddinLoadResult result, TAddinLoadError error, const std::string &cause) {
    result.Error = error;
    result.Message = "Cannot load the add-in " + result.File + ": " + cause;
    return result;
}

// Tells the user that an unloaded add-in's library is still there, with what keeps it.
void warnStaysMapped(THalvexAddinManager &manager, const TAddinRecord &addin) {
    // Once per library: the next load gets the same mapping, and the next unload keeps it again.
    if (!manager.registry().firstWarning("stays mapped", addin.Path))
        return;
    std::string cause = "the loader keeps it (it was linked with -z nodelete, or another library "
                        "still needs it).";
    const std::vector<std::string> unique = Module::uniqueSymbols(addin.Path);
    if (!unique.empty()) {
        std::string names;
        for (std::size_t i = 0; i < unique.size() && i < 3; ++i)
            names += (i ? ", " : "") + unique[i];
        if (unique.size() > 3)
            names += " and " + std::to_string(unique.size() - 3) + " more";
        cause = "it has unique symbols (" + names +
                "), which g++ makes of static variables in inline functions and templates (see "
                "the add-in SDK's header). Build it with -fno-gnu-unique.";
    }
    manager.Services().messageBox(
        manager.ownerWindow(),
        QString::fromStdString("Add-in \"" + addin.Name + "\" (" + addin.Path +
                               ") stays in memory after it was unloaded, and keeps the values of "
                               "its globals when it is loaded again: " +
                               cause),
        QGuiApplication::applicationDisplayName(), mb::ICONEXCLAMATION | mb::OK);
}

} // namespace

// One attempt to load an add-in, as the steps it takes. A step that fails says why and stops
// the attempt; whatever the steps before it got is then undone in one place, abandon().
class AddinLoading {
public:
    AddinLoading(THalvexAddinManager &manager, const std::string &path)
        : manager_(manager), registry_(manager.registry()) {
        result_.File = path;
        result_.Name = addinNameOf(path);
    }

    TAddinLoadResult run() {
        if (checkFile() && checkWriters() && askHostFirst() && probe() && open() && findEntry() &&
            checkVersion() && askHost() && callEntry() && tellHost())
            return loaded();
        abandon();
        return result_;
    }

private:
    bool fail(TAddinLoadError error, const std::string &cause) {
        result_ = failure(result_, error, cause);
        return false;
    }

    bool checkFile() {
        if (std::string cause = Module::whyNotAFile(result_.File); !cause.empty())
            return fail(TAddinLoadError::FileNotFound, cause);
        if (result_.Name.empty())
            return fail(TAddinLoadError::BadName,
                        "its file name gives no add-in name (libNAME.so names it NAME)");
        if (const TAddinRecord *other = registry_.find(result_.Name))
            return fail(TAddinLoadError::AlreadyLoaded, "an add-in named \"" + other->Name +
                                                            "\" is already loaded from " +
                                                            other->Path);
        return true;
    }

    bool checkWriters() {
        if (manager_.loadsWritableAddins())
            return true;
        const std::string who = whoElseCanChange(result_.File);
        if (who.empty())
            return true;
        return fail(TAddinLoadError::WritableByOthers,
                    "others than its owner and root could change what it runs: " + who);
    }

    bool askHostFirst() {
        if (!manager_.OnCheckAddin)
            return true;
        std::string reason;
        try {
            reason = manager_.OnCheckAddin(&manager_, result_.File);
        } catch (const std::exception &e) {
            return fail(TAddinLoadError::HostFailed,
                        std::string("the host's OnCheckAddin raised an error: ") + e.what());
        }
        return reason.empty() || fail(TAddinLoadError::Refused, reason);
    }

    // Whatever runs while a library is mapped (the loader on its headers, its constructors) runs
    // before any check of ours: it runs first where it can take down only the probe.
    bool probe() {
        if (!manager_.probesAddins())
            return true;
        // What the headers tell without mapping anything is said as open() says it.
        if (std::string cause = Module::headerProblem(result_.File); !cause.empty())
            return fail(TAddinLoadError::NotLoadable, cause);
        const TProbeOutcome outcome =
            probeAddin(manager_.effectiveProbePath(), result_.File, manager_.probeTimeout());
        if (outcome.Passed)
            return true;
        return fail(outcome.ProbeMissing ? TAddinLoadError::NoProbe : TAddinLoadError::CrashedProbe,
                    outcome.Why);
    }

    bool open() {
        addin_ = std::make_unique<TAddinRecord>();
        addin_->Serial = registry_.nextSerial();
        addin_->Name = result_.Name;
        addin_->Path = result_.File;
        std::string cause;
        // Its constructors run now: without the probe, a crash here is the add-in's too.
        bool opened = false;
        registry_.call(addin_.get(), "the loading of its library",
                       [&] { opened = addin_->Handle.open(result_.File, cause); });
        if (!opened)
            return fail(TAddinLoadError::NotLoadable, cause);
        result_.Stage = TAddinLoadStage::Opened;
        if (const TAddinRecord *other = registry_.ofModule(addin_->Handle.handle()))
            return fail(TAddinLoadError::AlreadyLoaded, "it is the library of the add-in \"" +
                                                            other->Name + "\", loaded from " +
                                                            other->Path);
        return true;
    }

    bool findEntry() {
        // Every call into an add-in compiled by Free Pascal goes through its library's boundary.
        addin_->Pascal = TPascalAddin::inspect(addin_->Handle);
        addin_->IsPascal = addin_->Pascal != nullptr;
        entry_ = reinterpret_cast<TEntry>(addin_->Handle.symbol(HalvexAddinManagerExportProc));
        if (!addin_->Pascal && (!entry_ || !addin_->Handle.symbol(kHalvexAddinVersionSymbol)) &&
            isFreePascalLibrary(result_.File))
            return fail(TAddinLoadError::PascalNoTool, kPascalNoTool);
        if (!entry_)
            return fail(TAddinLoadError::NoEntry,
                        std::string("it exports no entry point ") + HalvexAddinManagerExportProc);
        result_.Stage = TAddinLoadStage::EntryFound;
        return true;
    }

    bool checkVersion() {
        const auto *version =
            static_cast<const std::int32_t *>(addin_->Handle.symbol(kHalvexAddinVersionSymbol));
        if (!version)
            return fail(TAddinLoadError::NoVersion,
                        std::string("it declares no interface version (no symbol ") +
                            kHalvexAddinVersionSymbol + "); build it against the add-in SDK");
        if (*version != kHalvexAddinInterfaceVersion)
            return fail(TAddinLoadError::VersionMismatch,
                        "it was built for interface version " + std::to_string(*version) +
                            ", this host has interface version " +
                            std::to_string(kHalvexAddinInterfaceVersion));
        result_.Stage = TAddinLoadStage::VersionChecked;
        return true;
    }

    bool askHost() {
        THalvexAddinManagerParams &params = addin_->Params;
        params.Service = manager_.ToolServices();
        params.User = manager_.User();
        params.Instance = addin_->Handle.handle();
        params.InterfaceVersion = kHalvexAddinInterfaceVersion;
        if (addin_->Pascal) {
            std::string why;
            if (void *server = manager_.pascalServer(why))
                params.User = server;
            else if (addin_->Pascal->isInteractive())
                return fail(TAddinLoadError::NoServer,
                            "it is a Pascal add-in of the Interactive style, which registers with "
                            "the host's Pascal server, and there is none: " +
                                why);
        }
        return tellHostOrFail(manager_.OnGetAddinParams, "OnGetAddinParams");
    }

    bool callEntry() {
        void *exitProc = nullptr;
        bool accepted = false;
        TAddinRecord *addin = addin_.get();
        entryCalled_ = true;
        const std::optional<std::string> raised = registry_.call(addin, "its entry point", [&] {
            accepted = addin->Pascal ? addin->Pascal->callEntry(reinterpret_cast<void *>(entry_),
                                                                &addin->Params, &exitProc)
                                     : entry_(&addin->Params, &exitProc);
        });
        result_.Stage = TAddinLoadStage::EntryCalled;
        if (raised)
            return fail(TAddinLoadError::EntryRaised,
                        "its entry point raised an error: " + *raised);
        if (!accepted)
            return fail(TAddinLoadError::EntryFailed, "its entry point returned false");
        addin->ExitProc = reinterpret_cast<THalvexExitProc>(exitProc);
        return true;
    }

    bool tellHost() { return tellHostOrFail(manager_.OnAfterAddinParams, "OnAfterAddinParams"); }

    bool tellHostOrFail(const THAddinLoadParams &event, const char *name) {
        if (!event)
            return true;
        try {
            event(&manager_, addin_->Params);
        } catch (const std::exception &e) {
            return fail(TAddinLoadError::HostFailed,
                        std::string("the host's ") + name + " raised an error: " + e.what());
        }
        return true;
    }

    TAddinLoadResult loaded() {
        if (!addin_->Pascal)
            askIdentity();
        manager_.addinNames_.push_back(upperCase(result_.Name));
        registry_.addins().push_back(std::move(addin_));
        result_.Stage = TAddinLoadStage::Loaded;
        return result_;
    }

    // What a C++ add-in that has just loaded exports as its name and version.
    void askIdentity() {
        const auto name =
            reinterpret_cast<THalvexAddinNameProc>(addin_->Handle.symbol(kHalvexAddinNameSymbol));
        const auto version = reinterpret_cast<THalvexAddinVersionProc>(
            addin_->Handle.symbol(kHalvexAddinVersionNumberSymbol));
        if (!name && !version)
            return;
        TAddinClient identity;
        const std::optional<std::string> raised =
            registry_.call(addin_.get(), "its name and version", [&] {
                if (name)
                    identity.Name = HStringToString(name());
                if (version)
                    identity.Version = version();
            });
        if (raised)
            identity.Error = *raised;
        addin_->Identity = std::move(identity);
    }

    // Nothing of a refused add-in may outlive its library, which goes with the record.
    void abandon() {
        if (!entryCalled_)
            return;
        TAddinRecord *addin = addin_.get();
        // The entry made its widgets in this very turn.
        deliverPolishRequests();
        if (addin->ExitProc)
            registry_.callReported(addin, "its exit procedure", [&] { callExitProc(*addin); });
        registry_.removeWhatItLeft(*addin);
        manager_.removeCreatedPanels(addin->CreatedPanels);
        addin->CreatedPanels.clear();
        addin_.reset();
        registry_.sweep();
    }

    THalvexAddinManager &manager_;
    AddinRegistry &registry_;
    TAddinLoadResult result_;
    std::unique_ptr<TAddinRecord> addin_;
    TEntry entry_ = nullptr;
    bool entryCalled_ = false;
};

std::string THalvexAddinManager::effectiveProbePath() const {
    if (!probePath_.empty())
        return probePath_;
    // Beside the program (the host, and tests linked with the runtime); else where the
    // programs are installed beside the runtime library, or in the build tree.
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        candidates.push_back(self.parent_path() / kProbeProgram);
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&probeAddin), &info) && info.dli_fname) {
        const std::filesystem::path library = std::filesystem::path(info.dli_fname).parent_path();
        candidates.push_back(library / HALVEX_BIN_FROM_LIB / kProbeProgram);
        candidates.push_back(library / ".." / "bin" / kProbeProgram);
    }
    for (const std::filesystem::path &candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal().string();
    }
    return candidates.empty() ? std::string(kProbeProgram) : candidates.front().string();
}

const TLoadedAddin *THalvexAddinManager::findAddin(const std::string &name) const {
    return registry_->find(name);
}

std::vector<const TLoadedAddin *> THalvexAddinManager::AddinList() const {
    std::vector<const TLoadedAddin *> list;
    for (const auto &addin : registry_->addins())
        list.push_back(addin.get());
    return list;
}

std::vector<TAddinClient> addinClients(const TLoadedAddin &loaded) {
    // Every loaded add-in the manager hands out is its record.
    const auto &addin = static_cast<const TAddinRecord &>(loaded);
    if (addin.Pascal) {
        std::vector<TAddinClient> clients;
        for (const TPascalAddin::TClient &client : addin.Pascal->clients())
            clients.push_back({client.Name, client.Version, client.Error});
        return clients;
    }
    if (addin.Identity)
        return {*addin.Identity};
    return {};
}

TAddinLoadResult THalvexAddinManager::loadAddin(const std::string &path) {
    registry_->checkThread("loadAddin");
    return AddinLoading(*this, path).run();
}

std::vector<TAddinLoadResult> THalvexAddinManager::loadAddins(const std::string &directory) {
    registry_->checkThread("loadAddins");
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        // Whatever is named like an add-in is tried, so that a link that leads nowhere or a
        // folder in its place is reported as it is when named on its own.
        const std::filesystem::path &file = it->path();
        if (file.extension() == ".so")
            files.push_back(file.string());
    }
    if (error) {
        TAddinLoadResult result;
        result.File = directory;
        return {failure(result, TAddinLoadError::FileNotFound,
                        "the add-in directory cannot be read: " + error.message())};
    }
    std::sort(files.begin(), files.end());
    std::vector<TAddinLoadResult> results;
    for (const std::string &file : files)
        results.push_back(loadAddin(file));
    return results;
}

bool THalvexAddinManager::UnloadAddin(const std::string &Name) {
    registry_->checkThread("UnloadAddin");
    const auto &addins = registry_->addins();
    for (std::size_t i = 0; i < addins.size(); ++i) {
        if (sameText(addins[i]->Name, Name))
            return unload(i, false);
    }
    return false;
}

bool THalvexAddinManager::unload(std::size_t index, bool force) {
    auto &addins = registry_->addins();
    TAddinRecord *addin = addins[index].get();
    deliverPolishRequests();
    if (!force && addin->ExitProc &&
        !registry_->callReported(addin, "its exit procedure", [&] { callExitProc(*addin); }))
        return false;
    // The exit procedure removes the add-in's items as a rule; what it left goes now, while
    // the code its click handlers point into is still there.
    registry_->removeWhatItLeft(*addin);
    const std::string upper = upperCase(addin->Name);
    auto name = std::find(addinNames_.begin(), addinNames_.end(), upper);
    if (name != addinNames_.end())
        addinNames_.erase(name);
    std::unique_ptr<TAddinRecord> record = std::move(addins[index]);
    addins.erase(addins.begin() + static_cast<std::ptrdiff_t>(index));
    std::string ignored;
    bool staysMapped = false;
    record->Handle.close(ignored, &staysMapped);
    if (staysMapped && !isDestroying())
        warnStaysMapped(*this, *record);
    registry_->sweep();
    return true;
}

void *THalvexAddinManager::pascalServer(std::string &error) {
    if (!pascalServer_)
        pascalServer_ = TPascalServer::Open(pascalServerPath_.empty() ? TPascalServer::defaultPath()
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
