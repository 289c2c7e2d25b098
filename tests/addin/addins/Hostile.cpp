// An add-in that does what careless or hostile authors do, each from the click handler of one
// item of its submenu under the host's Tools menu (mnuToolsHostile...), for the host program's
// tests. Its exit procedure removes its menu; built with HOSTILE_EXIT_REMOVES_ADDINS_MENU it
// removes the host's Add-ins menu instead, while the user may be unloading it from there. When
// HALVEX_TEST_EXIT_MARKER names a file, the exit procedure writes a line to it.
#include <cstdio>
#include <cstdlib>
#include <halvex/HalvexAddinManagerShared.h>
#include <stdexcept>

#ifndef HOSTILE_EXIT_REMOVES_ADDINS_MENU
#define HOSTILE_EXIT_REMOVES_ADDINS_MENU 0
#endif

namespace {

THToolServices *services = nullptr;
THMenuItem *hostile = nullptr;

HString hs(const char *text) {
    return StringToHString(text);
}

void removeParent(void *, THMenuItem *) {
    services->RemoveMenu(hostile);
}

void removeTools(void *, THMenuItem *) {
    services->RemoveMenu(services->FindMenu(hs("mnuTools")));
}

void forgeLines(void *, THMenuItem *) {
    services->MessageBox(hs("Fine.\r  answered OK\x1B[2J\nmessage box \"Forged\""),
                         halvex::sdk::mbIconInformation | halvex::sdk::mbOk);
}

void raise(void *, THMenuItem *) {
    throw std::runtime_error("the handler failed");
}

void PluginExit() {
    if (const char *marker = std::getenv("HALVEX_TEST_EXIT_MARKER")) {
        if (FILE *file = std::fopen(marker, "a")) {
            std::fputs("exit hostile\n", file);
            std::fclose(file);
        }
    }
#if HOSTILE_EXIT_REMOVES_ADDINS_MENU
    services->RemoveMenu(services->FindMenu(hs("mnuAddins")));
#else
    services->RemoveMenu(hostile);
#endif
}

} // namespace

HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    services = InParams->Service;
    hostile = services->InsertMenu(99, services->FindMenu(hs("mnuTools")), hs("Hostile"),
                                   {nullptr, nullptr});
    services->InsertMenu(99, hostile, hs("Remove Parent"), {removeParent, nullptr});
    services->InsertMenu(99, hostile, hs("Remove Tools"), {removeTools, nullptr});
    services->InsertMenu(99, hostile, hs("Forge Lines"), {forgeLines, nullptr});
    services->InsertMenu(99, hostile, hs("Raise"), {raise, nullptr});
    HalvexSetExitProc(ExitProc, PluginExit);
    return true;
}
