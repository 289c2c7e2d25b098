#include "app/ShowPluginWizard.h"

#include "app/ShowPluginWizardRun.h"
#include "platform/QtModalServices.h"
#include "wizard/HelpViewer.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A caller that is not a Qt program gets an application for the duration of one call.
class ApplicationScope {
public:
    ApplicationScope() {
        if (QCoreApplication::instance())
            return;
        if (!displayAvailable()) {
            std::fputs("ShowPluginWizard: no display to show the wizard on\n", stderr);
            return;
        }
        static int argc = 1;
        static char name[] = "halvex-plugin-wizard";
        static char *argv[] = {name, nullptr};
        own_ = std::make_unique<QApplication>(argc, argv);
    }

    ~ApplicationScope() {
        if (own_)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ApplicationScope(const ApplicationScope &) = delete;
    ApplicationScope &operator=(const ApplicationScope &) = delete;

    // Widgets need a QApplication, and only its own thread may use them.
    static bool usable() {
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        return app && QThread::currentThread() == app->thread();
    }

private:
    // Qt ends the process when it finds no display; a host program should get false instead.
    static bool displayAvailable() {
        for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char *value = std::getenv(variable);
            if (value && *value)
                return true;
        }
        return false;
    }

    std::unique_ptr<QApplication> own_;
};

// The viewer's code lives in this library, which the caller may unload after the call.
void closeHelp() {
    delete halvex::HelpViewer::existingInstance();
}

} // namespace

extern "C" bool ShowPluginWizardEx(char *buffer, size_t size) {
    try {
        const ApplicationScope application;
        if (!ApplicationScope::usable())
            return false;
        struct HelpCloser {
            ~HelpCloser() { closeHelp(); }
        } const helpCloser;
        halvex::QtModalServices services([](QWidget *owner, const QString &file, int topic) {
            halvex::HelpViewer::showHelp(owner, file, topic);
        });
        return halvex::runPluginWizard(services, buffer, buffer ? size : 0);
    } catch (...) {
        // Nothing may unwind into a caller that may not even be C++.
        return false;
    }
}

extern "C" bool ShowPluginWizard(char *buffer) {
    return ShowPluginWizardEx(buffer, halvex::kWizardBufferSize);
}
