// An add-in built for a later interface version (see WrongVersionSymbol.cpp).
#include <halvex/HalvexAddinManagerShared.h>

HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    (void)ExitProc;
    // Must never run: the host refuses the add-in before calling anything in it.
    InParams->Service->RaiseError(StringToHString("the entry of a refused add-in ran"));
    return true;
}
