// halvex-addin-probe: maps one add-in library in a process of its own and says what it found, so
// that a library that crashes the loader or runs a fatal constructor ends this process and not
// the host that asked. See --help.
#include "addin/ProbeProtocol.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <halvex/HalvexAddinManagerShared.h>
#include <string>
#include <unistd.h>

#ifndef HALVEX_VERSION
#define HALVEX_VERSION "0"
#endif

namespace {

const char kHelp[] =
    "Usage: halvex-addin-probe LIBRARY\n"
    "Maps the add-in library LIBRARY in this process (RTLD_NOW | RTLD_LOCAL), looks up its entry "
    "point and its interface version, and prints one line that says what it found. "
    "halvex-addin-host and the add-in runtime run it on every library before they load it, so "
    "that a library that crashes while it is being loaded ends this process and not theirs. "
    "Nothing in the library is called but the code that runs when it is mapped.\n"
    "\n"
    "A LIBRARY without a slash is the file in the current directory, never one found on the "
    "system's library path.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Displays help on commandline options.\n"
    "  -v, --version  Displays version information.\n"
    "\n"
    "Exit status: 0 the library was mapped (the line says \"opened\", whether it has an entry "
    "point and which interface version it declares), 2 bad command line, 3 the loader refused it "
    "(the line gives its reason). Ended by a signal or with any other status: code of the library "
    "ended the process while it was being loaded.\n";

// Written whole and unbuffered, then the process ends at once: no destructor of the library and
// no exit handler it registered gets to change the answer.
[[noreturn]] void answer(const std::string &line, int status) {
    const std::string text = line + '\n';
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written <= 0)
            break;
        done += static_cast<std::size_t>(written);
    }
    ::_exit(status);
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("halvex-addin-probe (Halvex) %s\n", HALVEX_VERSION);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0' || (argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::fprintf(stderr, "halvex-addin-probe: give one add-in library\n"
                             "Try 'halvex-addin-probe --help' for more information.\n");
        return halvex::kProbeUsage;
    }
    std::string path = argv[1];
    if (path.find('/') == std::string::npos)
        path = "./" + path;
    void *library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *reason = ::dlerror();
        answer(std::string(halvex::kProbeNotLoadableLine) + (reason ? reason : "unknown"),
               halvex::kProbeNotLoadable);
    }
    const bool entry = ::dlsym(library, HalvexAddinManagerExportProc) != nullptr;
    const auto *version =
        static_cast<const std::int32_t *>(::dlsym(library, kHalvexAddinVersionSymbol));
    answer(std::string(halvex::kProbeOpenedLine) + "entry=" + (entry ? "1" : "0") +
               " version=" + (version ? std::to_string(*version) : std::string("none")),
           halvex::kProbeOpened);
}
