#include "app/ShowPluginWizard.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kTitle[] = "Halvex Plugin Wizard";

void printUsage() {
    std::printf("Usage: halvex-plugin-wizard\n"
                "\n"
                "Opens the plug-in wizard, which asks about a new add-in on five pages and\n"
                "on Finish writes its Object Pascal sources into the chosen files.\n"
                "The program takes no arguments; to generate without a window, use\n"
                "halvex-plugin-gen.\n"
                "\n"
                "  --help     show this text and exit\n"
                "  --version  show the version and exit\n");
}

// Qt aborts when it finds no display; say so plainly instead.
bool displayAvailable(int argc, char *argv[]) {
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    // The wizard reads no arguments; these two only answer what every program is asked.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", kTitle, HALVEX_VERSION);
            return 0;
        }
    }

    if (!displayAvailable(argc, argv)) {
        std::fprintf(stderr, "halvex-plugin-wizard: no display found; set DISPLAY or "
                             "WAYLAND_DISPLAY (or QT_QPA_PLATFORM) and try again\n");
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kTitle));

    char unitFileName[257] = {};
    ShowPluginWizard(unitFileName);
    return 0;
}
