// An add-in for the Halvex host, written by halvex-plugin-gen from the wizard's answers. Its
// class puts the add-in's menu items and toolbar buttons into the host and takes them out
// again; the click handlers are yours to fill in.
#include <halvex/HalvexAddinManagerShared.h>

namespace {

class TNewPlugin {
public:
    explicit TNewPlugin(THToolServices *service);
    ~TNewPlugin();

    TNewPlugin(const TNewPlugin &) = delete;
    TNewPlugin &operator=(const TNewPlugin &) = delete;

private:
    // The host's services, for what you add.
    [[maybe_unused]] THToolServices *FService;
};

TNewPlugin::TNewPlugin(THToolServices *service) : FService(service) {}

TNewPlugin::~TNewPlugin() {}

TNewPlugin *newPlugin = nullptr;

// The host calls it once, before it unloads the library.
void PluginExit() {
    delete newPlugin;
    newPlugin = nullptr;
}

} // namespace

// The host calls it once it has loaded the library; false or an exception refuses the load.
HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    newPlugin = new TNewPlugin(InParams->Service);
    HalvexSetExitProc(ExitProc, PluginExit);
    return true;
}
