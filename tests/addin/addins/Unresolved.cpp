// An add-in that needs a function nothing provides: loading it with every symbol bound fails.
#include <halvex/HalvexAddinManagerShared.h>

extern "C" int HalvexNowhereToBeFound();

HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    (void)InParams;
    (void)ExitProc;
    return HalvexNowhereToBeFound() == 0;
}
