// An add-in for the Halvex host, written by halvex-plugin-gen from the wizard's answers. Its
// class puts the add-in's menu items and toolbar buttons into the host and takes them out
// again; the click handlers are yours to fill in.
#include <halvex/HalvexAddinManagerShared.h>

namespace {

class TToolsPlugin {
public:
    explicit TToolsPlugin(THToolServices *service);
    ~TToolsPlugin();

    TToolsPlugin(const TToolsPlugin &) = delete;
    TToolsPlugin &operator=(const TToolsPlugin &) = delete;

    // What the host lists the add-in by.
    HString GetName() const;
    std::int32_t GetVersion() const;

private:
    void mnuToolsMenuClick(THMenuItem *Sender);
    void mnuToolsRunMenuClick(THMenuItem *Sender);
    void btnRunButtonClick(THButtonItem *Sender);

    THToolServices *FService;
    THMenuItem *mnuTools_ = nullptr;
    THMenuItem *mnuToolsRun_ = nullptr;
    THButtonItem *btnRun_ = nullptr;
};

TToolsPlugin::TToolsPlugin(THToolServices *service) : FService(service) {
    mnuTools_ = FService->InsertMenu(3, nullptr, StringToHString("Tools"),
                                     HalvexMenuClick<&TToolsPlugin::mnuToolsMenuClick>(this));
    if (mnuTools_)
        mnuTools_->SetHint(StringToHString("Tools Menu"));
    if (FService->FindMenu(StringToHString("mnuTools")))
        mnuToolsRun_ = FService->InsertMenu(0, mnuTools_, StringToHString("Run"),
                                            HalvexMenuClick<&TToolsPlugin::mnuToolsRunMenuClick>(this));
    if (mnuToolsRun_)
        mnuToolsRun_->SetHint(StringToHString("Run Menu"));

    btnRun_ = FService->InsertButton(0, StringToHString("Standard Toolbar"),
                                     StringToHString("Run the tool"),
                                     HalvexButtonClick<&TToolsPlugin::btnRunButtonClick>(this));
}

TToolsPlugin::~TToolsPlugin() {
    FService->RemoveMenu(mnuTools_);
    FService->RemoveMenu(mnuToolsRun_);
    FService->RemoveButton(btnRun_);
}

HString TToolsPlugin::GetName() const {
    return StringToHString("Tools Plugin");
}

std::int32_t TToolsPlugin::GetVersion() const {
    return 2;
}

void TToolsPlugin::mnuToolsMenuClick(THMenuItem * /*Sender*/) {
    // Add code here for the menu click.
}

void TToolsPlugin::mnuToolsRunMenuClick(THMenuItem * /*Sender*/) {
    // Add code here for the menu click.
}

void TToolsPlugin::btnRunButtonClick(THButtonItem * /*Sender*/) {
    // Add code here for the button click.
}

TToolsPlugin *toolsPlugin = nullptr;

// The host calls it once, before it unloads the library.
void PluginExit() {
    delete toolsPlugin;
    toolsPlugin = nullptr;
}

} // namespace

// The host calls it once it has loaded the library; false or an exception refuses the load.
HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    toolsPlugin = new TToolsPlugin(InParams->Service);
    HalvexSetExitProc(ExitProc, PluginExit);
    return true;
}

HALVEX_ADDIN_NAME() {
    return toolsPlugin->GetName();
}

HALVEX_ADDIN_VERSION() {
    return toolsPlugin->GetVersion();
}
