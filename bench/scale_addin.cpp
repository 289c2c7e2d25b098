// An add-in the size of a generated one of many menus and buttons, as the generator lays them
// out: every even item a top-level menu, every odd one a sub-item of the one before it, found by
// name as the generated source finds it; the buttons alternate between two toolbars. The count
// comes from HALVEX_SCALE_ITEMS (100000 when unset).
//
// It times its own calls and leaves the figure in HalvexScaleCallSeconds, for host_frame_bench.
// SDK only, as any add-in.
#include <chrono>
#include <cstdlib>
#include <halvex/HalvexAddinManagerShared.h>
#include <string>
#include <vector>

extern "C" HALVEX_ADDIN_EXPORT double HalvexScaleCallSeconds = 0;

namespace {

THToolServices *services = nullptr;
std::vector<THMenuItem *> menus;
std::vector<THButtonItem *> buttons;

int itemCount() {
    const char *text = std::getenv("HALVEX_SCALE_ITEMS");
    const long count = text ? std::strtol(text, nullptr, 10) : 100000;
    return count > 0 ? static_cast<int>(count) : 100000;
}

void removeAll() {
    for (THButtonItem *button : buttons)
        services->RemoveButton(button);
    // Sub-items before their parents, which would take them along.
    for (auto it = menus.rbegin(); it != menus.rend(); ++it)
        services->RemoveMenu(*it);
    menus.clear();
    buttons.clear();
}

} // namespace

HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    services = InParams->Service;
    const int count = itemCount();
    const auto start = std::chrono::steady_clock::now();
    menus.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string caption = "Item " + std::to_string(i);
        THMenuItem *parent = nullptr;
        if (i % 2 == 1) {
            parent = services->FindMenu(StringToHString("mnuItem" + std::to_string(i - 1)));
            if (!parent)
                continue;
        }
        menus.push_back(services->InsertMenu(i % 2 ? 0 : i, parent, StringToHString(caption), {}));
    }
    buttons.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        buttons.push_back(services->InsertButton(
            i, StringToHString(i % 2 ? "Second Toolbar" : "Standard Toolbar"),
            StringToHString("Hint of button " + std::to_string(i)), {}));
    HalvexScaleCallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    HalvexSetExitProc(ExitProc, removeAll);
    return true;
}
