#pragma once

#include "addin/AddinPanel.h"
#include "platform/Component.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <halvex/HalvexAddinManagerShared.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halvex {

class AddinRegistry;
class ImageList;
class ModalServices;
class THalvexButton;
class THToolServicesMain;
class TPascalServer;
class THalvexAddinManager;
class TMenu;
class TMenuItem;

// Where add-in buttons go: toolbars that the manager builds in its ControlBar, or wherever the
// host puts them in OnAddButton.
enum TToolBarStyle { tbsControlBar, tbsOwner };

// The events through which the host takes part. Sender is the manager.
using THAddinLoadParams =
    std::function<void(THalvexAddinManager *Sender, THalvexAddinManagerParams &AddinManagerParams)>;
using THAddinAddButton = std::function<void(THalvexAddinManager *Sender, int Position,
                                            const std::string &HolderName, THalvexButton *Button)>;
using THAddinRegLocation =
    std::function<void(THalvexAddinManager *Sender, std::string &RegistryLocaion)>;
using THButtonRemoveEvent =
    std::function<void(THalvexAddinManager *Sender, const std::string &Holder)>;
using THHandleEvent = std::function<void(THalvexAddinManager *Sender, std::int32_t &Hwnd)>;
// The host's say on a library before anything of it is mapped: empty lets it load, anything else
// is the reason it is refused.
using THAddinCheck =
    std::function<std::string(THalvexAddinManager *Sender, const std::string &Path)>;
// Before and after each call into add-in code at the outermost level (not for calls the add-in
// makes back into the host and from there into another add-in).
using THAddinCallEvent = std::function<void(THalvexAddinManager *Sender)>;

// Why loading an add-in failed; none when it loaded.
enum class TAddinLoadError {
    None,
    FileNotFound,     // no such file, or not a regular file
    BadName,          // the file name leaves no add-in name
    AlreadyLoaded,    // an add-in of the same name is loaded
    NotLoadable,      // not a shared library of this machine, or a symbol it needs is missing
    NoEntry,          // the entry point is not exported
    NoVersion,        // the library declares no interface version
    VersionMismatch,  // built for another interface version
    HostFailed,       // the host's OnGetAddinParams or OnAfterAddinParams raised
    EntryFailed,      // the entry point returned false
    EntryRaised,      // the entry point raised an exception
    PascalNoTool,     // compiled by Free Pascal but not built with halvex-fpc-build
    NoServer,         // an Interactive Pascal add-in, and the host's Pascal server is missing
    WritableByOthers, // others than its owner and root can change the file or a folder above it
    Refused,          // the host's OnCheckAddin refused it (held back by the user, say)
    CrashedProbe,     // mapping it ended the test process it was tried in (a signal, an exit)
    NoProbe,          // the test process could not be run
};

// The stages of loading, in order; a failed load remembers the last one it reached.
enum class TAddinLoadStage { Checked, Opened, EntryFound, VersionChecked, EntryCalled, Loaded };

// The outcome of loadAddin: on failure, what went wrong and a message that names the file and
// the cause; on success the add-in's name.
struct TAddinLoadResult {
    TAddinLoadError Error = TAddinLoadError::None;
    TAddinLoadStage Stage = TAddinLoadStage::Checked;
    std::string File;
    std::string Name;
    std::string Message;

    bool Ok() const { return Error == TAddinLoadError::None; }
    explicit operator bool() const { return Ok(); }
};

// A name and version that an add-in gives for the list of loaded add-ins.
struct TAddinClient {
    std::optional<std::string> Name;
    std::optional<std::int32_t> Version;
    // The message, when the add-in raised while giving them.
    std::string Error;
};

// A loaded add-in as the host sees it: its name, the file it came from, its language.
struct TLoadedAddin {
    std::string Name;
    std::string Path;
    // Compiled by Free Pascal (and so called through its boundary).
    bool IsPascal = false;
};

// Who a loaded add-in says it is, for the host's list of add-ins: the clients a Pascal add-in
// registered with the host's server, or the name and version a C++ add-in exports.
std::vector<TAddinClient> addinClients(const TLoadedAddin &addin);

// The component a host places on its main window to host add-ins: it wraps the host's menu so
// that add-ins find its items, hands every add-in the one tool-services object, builds the add-in
// toolbars, loads and unloads add-ins, and tells the host through its events.
//
// Set Menu, ImageList, ToolBarStyle and ControlBar, then call Loaded() once: that wraps every
// item of Menu, at every depth, so that add-ins can find them (FindMenu) and insert under them.
// Items the host adds later stay unwrapped. Then load add-ins with loadAddin or loadAddins.
//
// Changes to the menu tree reach the Qt menus on the next turn of the event loop; a host driven
// without one calls TMenuItem::syncAll() before it reads the QActions. TMenuItem::Click() and
// THalvexButton::Click() click an item or a button as the user would (toolbarPanel finds the
// buttons of a toolbar).
//
// Everything runs on the thread that made the manager, the host's user-interface thread.
// Destroying the manager unloads every add-in (each exit procedure once, first loaded first),
// releases the wrappers and frees the add-in buttons; the toolbar panels go with the control bar.
class THalvexAddinManager : public Component {
public:
    explicit THalvexAddinManager(Component *AOwner = nullptr);
    ~THalvexAddinManager() override;

    // --- Settings -------------------------------------------------------------------------
    // The host menu whose items add-ins see and extend; add-ins' top-level items go into its root.
    TMenu *Menu() const { return menu_; }
    void SetMenu(TMenu *menu);
    // Pictures for add-in buttons and the image operations of the tool services.
    halvex::ImageList *ImageList() const { return imageList_; }
    void SetImageList(halvex::ImageList *list);
    TToolBarStyle ToolBarStyle() const { return toolBarStyle_; }
    // Only stores the value: toolbars and buttons that exist stay where they are.
    void SetToolBarStyle(TToolBarStyle style) { toolBarStyle_ = style; }
    // Receives one panel per add-in toolbar in tbsControlBar style. When it has a layout, the
    // panels are added to it; otherwise the manager lines them up from the left, leaving room
    // for a grabber before each one.
    QWidget *ControlBar() const { return controlBar_; }
    void SetControlBar(QWidget *bar) { controlBar_ = bar; }
    // What add-ins get as THalvexAddinManagerParams::User; OnGetAddinParams may change it.
    // Add-ins compiled by Free Pascal get the host's Pascal server instead (see below).
    void *User() const { return user_; }
    void SetUser(void *user) { user_ = user; }
    // The library that makes the server object that Pascal add-ins get as User, and that those
    // of the Interactive style register with (libhalvexpascalserver.so). Empty means the one in
    // lib/halvex/ beside the runtime library. Loaded with the first Pascal add-in; without it an
    // Interactive one is refused before its entry runs.
    const std::string &pascalServerPath() const { return pascalServerPath_; }
    void setPascalServerPath(const std::string &path) { pascalServerPath_ = path; }
    // Message boxes: the add-ins' MessageBox, naming failures and error reports. Null means Qt's
    // own boxes.
    void setModalServices(halvex::ModalServices *services) { modalServices_ = services; }
    halvex::ModalServices &Services() const;
    // A library that users other than its owner and root can change, or that lies in a folder
    // they can write to, would let them run their code in this host: loadAddin refuses it unless
    // this is set.
    bool loadsWritableAddins() const { return loadWritableAddins_; }
    void setLoadWritableAddins(bool load) { loadWritableAddins_ = load; }
    // Every library is first mapped in halvex-addin-probe, a short-lived process of its own, and
    // mapped here only when that process ended on its own: a library that crashes the system's
    // loader, or whose constructors crash, abort or exit, is refused with what happened to the
    // probe. Off, libraries are mapped here directly (tests that load many of them, hosts that
    // trust theirs).
    bool probesAddins() const { return probeAddins_; }
    void setProbeAddins(bool probe) { probeAddins_ = probe; }
    // The probe program; empty means halvex-addin-probe beside the program's own executable.
    const std::string &probePath() const { return probePath_; }
    void setProbePath(const std::string &path) { probePath_ = path; }
    std::string effectiveProbePath() const;
    // How long the probe may take before it is killed and the library refused.
    std::chrono::milliseconds probeTimeout() const { return probeTimeout_; }
    void setProbeTimeout(std::chrono::milliseconds timeout) { probeTimeout_ = timeout; }
    // A manager being designed wraps nothing when loaded.
    bool isDesigning() const { return designing_; }
    void SetDesigning(bool designing) { designing_ = designing; }

    THAddinLoadParams OnGetAddinParams;   // before the entry is called
    THAddinLoadParams OnAfterAddinParams; // after it returned true
    THAddinAddButton OnAddButton;         // tbsOwner: place this new button
    THButtonRemoveEvent OnRemoveButton;   // tbsOwner: a button of this toolbar was removed
    THAddinRegLocation OnGetRegLocation;  // the registry location for add-ins
    THHandleEvent OnGetHandle;            // a window handle for add-ins
    THAddinCheck OnCheckAddin;            // before a library is probed or mapped
    THAddinCallEvent OnBeforeAddinCall;   // add-in code is about to run
    THAddinCallEvent OnAfterAddinCall;    // and has returned

    // --- Lifecycle ------------------------------------------------------------------------
    // The end of setting up: wraps the host menu (once) unless designing.
    void Loaded() override;
    void Notification(Component *AComponent, Operation operation) override;

    // --- Loading --------------------------------------------------------------------------
    // Loads the add-in library at `path`: refuses it when users other than its owner and root
    // can change it (see setLoadWritableAddins), maps it (RTLD_NOW | RTLD_LOCAL), checks its
    // interface version before calling anything in it, fires OnGetAddinParams, calls its entry,
    // fires OnAfterAddinParams. Its name is the file name without directory, "lib" and ".so"; a
    // second add-in of the same name (in any letter case) is refused. On any failure nothing is
    // left: what the entry inserted is removed again and the library is unmapped.
    TAddinLoadResult loadAddin(const std::string &path);
    // loadAddin for every "*.so" file of a directory, in order of file name.
    std::vector<TAddinLoadResult> loadAddins(const std::string &directory);
    // Calls the add-in's exit procedure, removes what it inserted and left, and unmaps it. False
    // when no add-in of that name (in any letter case) is loaded, or when its exit procedure
    // raised: the error is then reported and the add-in stays loaded.
    bool UnloadAddin(const std::string &Name);
    // Unloads every add-in, the first loaded first.
    void UnloadAllAddins();

    // The loaded add-ins in order of loading, and their upper-cased names.
    std::vector<const TLoadedAddin *> AddinList() const;
    const std::vector<std::string> &AddinNames() const { return addinNames_; }
    // The loaded add-in of that name (letter case ignored), or null.
    const TLoadedAddin *findAddin(const std::string &name) const;

    // --- What the tool services use -------------------------------------------------------
    THToolServicesMain *ToolServices() const { return toolServices_; }
    // Drops the wrappers of the host's items and of the inserted items that are left.
    void ReleaseInterfaces();

    void PlaceButton(int Position, const std::string &HolderName, THalvexButton *Button);
    void DoRemoveButton(const std::string &HolderName);
    std::string DoGetRegLocation();
    void DoGetHandle(std::int32_t &Hwnd);
    void AddButtonToToolbar(int Position, const std::string &HolderName, THalvexButton *Button);
    void RemoveButtonFromToolbar(const std::string &HolderName);
    // The panel of a toolbar name (letter case ignored), or null.
    TAddinPanel *toolbarPanel(const std::string &name) const;
    std::vector<std::string> toolbarNames() const;

    // The window that owns message boxes: the owner when it is a widget, else none.
    QWidget *ownerWindow() const;
    // The standard error report: a message box with the message, the application title and the
    // error icon.
    void reportError(const std::string &message);
    // How many errors raised by add-in code (an entry, an exit procedure, a click handler) have
    // been reported so far; a host compares it before and after a click to learn whether the
    // handler failed.
    std::size_t addinErrorCount() const;

    // The runtime's own bookkeeping: the objects handed to add-ins, what each add-in inserted,
    // and the guard of every call into add-in code. Its header (addin/AddinRegistry.h) belongs
    // to the runtime and is not installed.
    AddinRegistry &registry() const { return *registry_; }

private:
    friend class AddinLoading;

    void WrapHostMenu();
    void WrapMenuItem(TMenuItem *item);
    void arrangePanels();
    // toolbarPanel without lining up its buttons first.
    TAddinPanel *findPanel(const std::string &name) const;
    // Takes away the panels that were made for the add-in and stayed empty.
    void removeCreatedPanels(const std::vector<TAddinPanel *> &panels);
    bool unload(std::size_t index, bool force);
    // The Pascal server object, loaded on first need; null with the reason.
    void *pascalServer(std::string &error);

    ComponentRef<TMenu> menu_{*this};
    ComponentRef<halvex::ImageList> imageList_{*this};
    TToolBarStyle toolBarStyle_ = tbsControlBar;
    QPointer<QWidget> controlBar_;
    void *user_ = nullptr;
    halvex::ModalServices *modalServices_ = nullptr;
    bool designing_ = false;
    bool loadWritableAddins_ = false;
    bool probeAddins_ = true;
    std::string probePath_;
    std::chrono::milliseconds probeTimeout_{10000};
    bool wrapped_ = false;

    struct Toolbar {
        std::string name;
        QPointer<TAddinPanel> panel;
    };
    std::vector<Toolbar> toolbarList_;
    THToolServicesMain *toolServices_ = nullptr;
    std::vector<std::string> addinNames_;
    std::unique_ptr<AddinRegistry> registry_;
    // Goes after the destructor's body has unloaded the add-ins that registered with it.
    std::string pascalServerPath_;
    std::unique_ptr<TPascalServer> pascalServer_;
};

} // namespace halvex
