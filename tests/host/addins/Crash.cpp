// An add-in that takes the host down on purpose: CRASH_IN says where (entry, click, exit, name,
// load: a constructor that runs while the library is mapped), CRASH_HOW how (segv, abort,
// overflow, exit0, loop, throw, or sleep: slow but back). Built once per row of the crash table
// (CMakeLists.txt). Its entry inserts Tools › Boom (mnuCrashBoom), whose click is the "click" case.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <halvex/HalvexAddinManagerShared.h>
#include <stdexcept>
#include <thread>

#ifndef CRASH_IN
#error "CRASH_IN says where the add-in crashes"
#endif
#ifndef CRASH_HOW
#error "CRASH_HOW says how"
#endif

#define CRASH_IN_entry 1
#define CRASH_IN_click 2
#define CRASH_IN_exit 3
#define CRASH_IN_name 4
#define CRASH_IN_load 5
#define CRASH_HOW_segv 1
#define CRASH_HOW_abort 2
#define CRASH_HOW_overflow 3
#define CRASH_HOW_exit0 4
#define CRASH_HOW_loop 5
#define CRASH_HOW_throw 6
#define CRASH_HOW_sleep 7
#define CRASH_CONCAT(a, b) a##b
#define CRASH_VALUE(prefix, value) CRASH_CONCAT(prefix, value)
#define CRASH_WHERE CRASH_VALUE(CRASH_IN_, CRASH_IN)
#define CRASH_KIND CRASH_VALUE(CRASH_HOW_, CRASH_HOW)

namespace {

THToolServices *services = nullptr;
THMenuItem *boom = nullptr;

// Each way recurses or writes through memory the compiler cannot prove unused.
volatile int *volatile nowhere = nullptr;
volatile bool forever = true;

int deeper(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return depth == -1 ? 0 : deeper(depth + 1) + frame[0];
}

void crash() {
#if CRASH_KIND == CRASH_HOW_segv
    *nowhere = 1;
#elif CRASH_KIND == CRASH_HOW_abort
    std::abort();
#elif CRASH_KIND == CRASH_HOW_overflow
    deeper(0);
#elif CRASH_KIND == CRASH_HOW_exit0
    std::exit(0);
#elif CRASH_KIND == CRASH_HOW_loop
    while (forever) {
    }
#elif CRASH_KIND == CRASH_HOW_throw
    throw std::runtime_error("thrown while the library is mapped");
#elif CRASH_KIND == CRASH_HOW_sleep
    // Slow, but it returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
#endif
}

#if CRASH_WHERE == CRASH_IN_load
// Runs while the loader maps the library, before the host can look at anything in it; an
// exception out of it ends the process as an uncaught one does.
struct TAtLoad {
    TAtLoad() { crash(); }
} atLoad;
#endif

void boomClick(void *, THMenuItem *) {
#if CRASH_WHERE == CRASH_IN_click
    crash();
#endif
}

void PluginExit() {
#if CRASH_WHERE == CRASH_IN_exit
    crash();
#endif
    services->RemoveMenu(boom);
}

} // namespace

HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    services = InParams->Service;
    boom = services->InsertMenu(0, services->FindMenu(StringToHString("mnuTools")),
                                StringToHString("Boom"), {boomClick, nullptr});
    HalvexSetExitProc(ExitProc, PluginExit);
#if CRASH_WHERE == CRASH_IN_entry
    crash();
#endif
    return true;
}

HALVEX_ADDIN_NAME() {
#if CRASH_WHERE == CRASH_IN_name
    crash();
#endif
    return StringToHString("Crash");
}
