// A shared library built with the SDK that exports no entry point.
#include <halvex/HalvexAddinManagerShared.h>

extern "C" HALVEX_ADDIN_EXPORT int notTheEntry() {
    return 1;
}
