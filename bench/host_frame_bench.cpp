// The host with an add-in of many menus and buttons: the time from loading the add-in to the
// first frame the window paints after it, against the time the add-in's own calls took (the
// goal: at most 3x). The window is on screen before the load, as when a user loads an add-in.
//
//   scripts/build.sh release host_frame_bench && build/release/bin/host_frame_bench [ITEMS]
//
// ITEMS (default 100000) menus and as many buttons; QT_QPA_PLATFORM=offscreen runs it without a
// display. It prints both times, and beside them two unloads: after the event loop ran, and in
// the same turn as the load.
#include "host/HeadlessModalServices.h"
#include "host/HostWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <string>

namespace {

// Lets the event loop do what the last call left for it (the menus brought up to date, the
// toolbars lined up and fitted, the window laid out), then paints the whole window: the frame a
// user would see next.
void nextFrame(QWidget &window) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    window.repaint();
}

} // namespace

int main(int argc, char *argv[]) {
    const std::string items = argc > 1 ? argv[1] : "100000";
    // The add-in reads the count itself and takes 100,000 for anything else; say so instead.
    if (items.empty() || items.find_first_not_of("0123456789") != std::string::npos ||
        std::strtol(items.c_str(), nullptr, 10) <= 0) {
        std::fprintf(stderr,
                     "host_frame_bench: ITEMS must be a number above 0, not \"%s\"\n"
                     "usage: host_frame_bench [ITEMS]\n",
                     items.c_str());
        return 2;
    }
    setenv("HALVEX_SCALE_ITEMS", items.c_str(), 1);
    QApplication application(argc, argv);
    // A message box would wait for a click: this one prints it and goes on.
    halvex::HeadlessModalServices modal(std::cerr);
    halvex::HostWindow window(modal);
    window.resize(800, 600);
    window.show();
    nextFrame(window);

    QElapsedTimer timer;
    timer.start();
    const halvex::TAddinLoadResult result = window.loadAddin(QStringLiteral(HALVEX_SCALE_ADDIN));
    if (!result) {
        std::fprintf(stderr, "host_frame_bench: %s\n", result.Message.c_str());
        return 1;
    }
    nextFrame(window);
    const double frame = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    void *library = dlopen(HALVEX_SCALE_ADDIN, RTLD_NOW | RTLD_NOLOAD);
    const auto *calls =
        library ? static_cast<const double *>(dlsym(library, "HalvexScaleCallSeconds")) : nullptr;
    if (!calls || *calls <= 0) {
        std::fprintf(stderr, "host_frame_bench: the add-in left no time of its calls\n");
        return 1;
    }
    const double callSeconds = *calls;
    dlclose(library);

    timer.restart();
    window.unloadAddin(QStringLiteral("scaleaddin"));
    nextFrame(window);
    const double unload = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    // Once more, unloaded in the same turn as the load, before the event loop has come to what
    // Qt queued for the new widgets: as a script does, or a host closed at once.
    if (!window.loadAddin(QStringLiteral(HALVEX_SCALE_ADDIN))) {
        std::fprintf(stderr, "host_frame_bench: the add-in did not load a second time\n");
        return 1;
    }
    timer.restart();
    window.unloadAddin(QStringLiteral("scaleaddin"));
    const double unloadAtOnce = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    nextFrame(window);

    const double ratio = frame / callSeconds;
    std::printf("%s menus and buttons: the add-in's calls %.3f s, load to first frame %.3f s, "
                "unload to next frame %.3f s, unload before the event loop ran %.3f s\n",
                items.c_str(), callSeconds, frame, unload, unloadAtOnce);
    std::printf("Load to first frame against the add-in's own calls: %.2fx (goal at most 3x) %s\n",
                ratio, ratio <= 3.0 ? "met" : "NOT met");
    return 0;
}
