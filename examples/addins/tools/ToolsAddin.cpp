// The Tools add-in: what examples/answers/tools-addin.json describes, written in C++ against the
// Halvex add-in SDK alone.
//
// It puts its items into the host's Tools menu (or a Tools menu of its own, in a host that has
// none) and its buttons, with pictures compiled into the library, onto the "Standard Toolbar".
// The click handlers use the host's tool services: a message box, the registry location the
// host gives, and a menu item that is checked and unchecked.
//
// Copy this folder to start an add-in of your own. The rules that matter:
// - The host owns every object it hands out. Keep the pointers, never delete them, and give
//   back menu items and buttons with RemoveMenu and RemoveButton when the add-in goes.
// - Every call into the host happens on the host's user-interface thread: in the entry, in the
//   exit procedure and in click handlers.
// - An exception that leaves a handler is caught and reported by the host; better catch what
//   you can and tell the user through MessageBox.
#include <halvex/HalvexAddinManagerShared.h>
#include <string>

using namespace halvex::sdk;

namespace {

// The add-in's name and version, as the answers file gives them.
constexpr char kPluginName[] = "Tools Plugin";
constexpr int kPluginVersion = 2;

class TToolsPlugin {
public:
    TToolsPlugin(THToolServices *service, HModule instance);
    ~TToolsPlugin();

    TToolsPlugin(const TToolsPlugin &) = delete;
    TToolsPlugin &operator=(const TToolsPlugin &) = delete;

private:
    // Click handlers, named as the wizard names them.
    void mnuToolsRunMenuClick(THMenuItem *sender);
    void mnuToolsAutoRunMenuClick(THMenuItem *sender);
    void mnuToolsSettingsLocationMenuClick(THMenuItem *sender);
    void btnRunButtonClick(THButtonItem *sender);
    void btnAutoRunButtonClick(THButtonItem *sender);
    void btnSettingsButtonClick(THButtonItem *sender);

    THMenuItem *addItem(const char *caption, const char *hint, THMenuClickEvent onClick);
    THButtonItem *addButton(int position, const char *hint, const char *glyph,
                            THButtonClickEvent onClick);
    void runTool();
    void toggleAutoRun();
    void showSettingsLocation();

    THToolServices *service_;
    HModule instance_;
    int runs_ = 0;
    bool autoRun_ = false;

    // The host's Tools menu, or ours when the host has none (then we remove it again).
    THMenuItem *mnuTools_ = nullptr;
    bool ownTools_ = false;
    THMenuItem *mnuToolsSep_ = nullptr;
    THMenuItem *mnuToolsRun_ = nullptr;
    THMenuItem *mnuToolsAutoRun_ = nullptr;
    THMenuItem *mnuToolsSettingsLocation_ = nullptr;
    THButtonItem *btnRun_ = nullptr;
    THButtonItem *btnAutoRun_ = nullptr;
    THButtonItem *btnSettings_ = nullptr;
};

// The toolbar the buttons go on; the host makes it on first use and hides it when it is empty.
constexpr char kToolbar[] = "Standard Toolbar";

TToolsPlugin::TToolsPlugin(THToolServices *service, HModule instance)
    : service_(service), instance_(instance) {
    // The host's own items carry component names; its Tools menu is "mnuTools". Items we insert
    // under it are named after it too: "Run" becomes "mnuToolsRun".
    mnuTools_ = service_->FindMenu("mnuTools");
    if (!mnuTools_) {
        // Null in a host without a menu: then the buttons are all there is.
        mnuTools_ = service_->InsertMenu(3, nullptr, "Tools", {});
        ownTools_ = mnuTools_ != nullptr;
        if (mnuTools_)
            mnuTools_->SetHint("Tools Menu");
    }

    // A separator line sets our items apart from the host's.
    mnuToolsSep_ = addItem("-", "", {});
    mnuToolsRun_ =
        addItem("&Run", "Run Menu", HalvexMenuClick<&TToolsPlugin::mnuToolsRunMenuClick>(this));
    if (mnuToolsRun_)
        mnuToolsRun_->SetShortCut(HalvexShortCut(vkF1 + 8, 0)); // F9
    mnuToolsAutoRun_ =
        addItem("&Auto Run", "Runs the tool by itself (a check mark shows when it is on)",
                HalvexMenuClick<&TToolsPlugin::mnuToolsAutoRunMenuClick>(this));
    mnuToolsSettingsLocation_ =
        addItem("Settings &Location...", "Shows where the host keeps settings for add-ins",
                HalvexMenuClick<&TToolsPlugin::mnuToolsSettingsLocationMenuClick>(this));

    btnRun_ = addButton(0, "Run the tool", "GLYPH_RUN",
                        HalvexButtonClick<&TToolsPlugin::btnRunButtonClick>(this));
    btnAutoRun_ = addButton(1, "Auto Run on or off", "GLYPH_AUTORUN",
                            HalvexButtonClick<&TToolsPlugin::btnAutoRunButtonClick>(this));
    btnSettings_ = addButton(2, "Settings location", "GLYPH_SETTINGS",
                             HalvexButtonClick<&TToolsPlugin::btnSettingsButtonClick>(this));
}

TToolsPlugin::~TToolsPlugin() {
    // Everything we inserted goes back, sub-items before the menu they sit in. Null is fine:
    // RemoveMenu(nullptr) and RemoveButton(nullptr) do nothing. (The host would remove
    // leftovers after the exit procedure, but a tidy add-in does not leave any.)
    service_->RemoveButton(btnSettings_);
    service_->RemoveButton(btnAutoRun_);
    service_->RemoveButton(btnRun_);
    service_->RemoveMenu(mnuToolsSettingsLocation_);
    service_->RemoveMenu(mnuToolsAutoRun_);
    service_->RemoveMenu(mnuToolsRun_);
    service_->RemoveMenu(mnuToolsSep_);
    if (ownTools_)
        service_->RemoveMenu(mnuTools_);
}

// Appends an item to the Tools menu.
THMenuItem *TToolsPlugin::addItem(const char *caption, const char *hint, THMenuClickEvent onClick) {
    if (!mnuTools_)
        return nullptr;
    // A position past the end appends.
    THMenuItem *item = service_->InsertMenu(mnuTools_->GetCount(), mnuTools_, caption, onClick);
    if (item && *hint)
        item->SetHint(hint);
    return item;
}

THButtonItem *TToolsPlugin::addButton(int position, const char *hint, const char *glyph,
                                      THButtonClickEvent onClick) {
    THButtonItem *button = service_->InsertButton(position, kToolbar, hint, onClick);
    // The picture is a resource of this library (see CMakeLists.txt); a button without one
    // shows its caption instead.
    if (!button->LoadGlyph(instance_, glyph))
        button->SetCaption(hint);
    return button;
}

void TToolsPlugin::runTool() {
    ++runs_;
    std::string text = std::string(kPluginName) + " " + std::to_string(kPluginVersion) +
                       "\n\nThe tool ran (run " + std::to_string(runs_) + ").";
    if (autoRun_)
        text += "\nAuto Run is on.";
    service_->MessageBox(text, mbIconInformation | mbOk);
}

void TToolsPlugin::toggleAutoRun() {
    autoRun_ = !autoRun_;
    // The check mark in the menu shows it.
    if (mnuToolsAutoRun_)
        mnuToolsAutoRun_->SetChecked(autoRun_);
}

void TToolsPlugin::showSettingsLocation() {
    const std::string location = HStringToString(service_->GetRegLocation());
    const std::string text =
        location.empty()
            ? std::string("The host gives no place for add-in settings.")
            : std::string(kPluginName) + " keeps its settings in\n" + location + "/tools";
    service_->MessageBox(text, mbIconInformation | mbOk);
}

void TToolsPlugin::mnuToolsRunMenuClick(THMenuItem *) {
    runTool();
}

void TToolsPlugin::mnuToolsAutoRunMenuClick(THMenuItem *) {
    toggleAutoRun();
}

void TToolsPlugin::mnuToolsSettingsLocationMenuClick(THMenuItem *) {
    showSettingsLocation();
}

void TToolsPlugin::btnRunButtonClick(THButtonItem *) {
    runTool();
}

void TToolsPlugin::btnAutoRunButtonClick(THButtonItem *) {
    toggleAutoRun();
}

void TToolsPlugin::btnSettingsButtonClick(THButtonItem *) {
    showSettingsLocation();
}

TToolsPlugin *toolsPlugin = nullptr;

// The exit procedure: the host calls it once, before it unloads the library.
void PluginExit() {
    delete toolsPlugin;
    toolsPlugin = nullptr;
}

} // namespace

// The entry the host calls after loading the library. Returning false (or throwing) refuses the
// load; the host then removes whatever was inserted so far.
HALVEX_ADDIN_ENTRY(params, exitProc) {
    toolsPlugin = new TToolsPlugin(params->Service, params->Instance);
    HalvexSetExitProc(exitProc, PluginExit);
    return true;
}
