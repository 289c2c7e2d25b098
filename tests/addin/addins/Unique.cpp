// An add-in that the loader can never unmap: a static variable in an inline function that other
// modules may see becomes a unique symbol (STB_GNU_UNIQUE), which g++ makes and the loader keeps
// for the life of the process.
#include <halvex/HalvexAddinManagerShared.h>

__attribute__((visibility("default"))) inline int &entryCount() {
    static int count = 0;
    return count;
}

HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    (void)InParams;
    (void)ExitProc;
    ++entryCount();
    return true;
}
