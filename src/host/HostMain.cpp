// halvex-addin-host: a small editor that hosts add-ins, and the same host driven by a script
// without a display (--headless). See --help.
#include "host/HeadlessModalServices.h"
#include "host/HostCommandLine.h"
#include "host/HostScript.h"
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "platform/QtModalServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

const char kTitle[] = "Halvex Add-in Host";

bool hasArgument(int argc, char *argv[], std::initializer_list<const char *> names) {
    for (int i = 1; i < argc; ++i) {
        for (const char *name : names) {
            if (std::strcmp(argv[i], name) == 0)
                return true;
        }
    }
    return false;
}

QtMessageHandler qtMessageHandler = nullptr;

// Qt's offscreen platform warns whenever a window's size limits change or a menu pops up (which
// a headless click does), which in a headless run says nothing about the run; everything else
// Qt says goes through.
void headlessMessageHandler(QtMsgType type, const QMessageLogContext &context,
                            const QString &message) {
    if (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
        message == QLatin1String("This plugin does not support raise()") ||
        message == QLatin1String("This plugin does not support grabbing the keyboard"))
        return;
    qtMessageHandler(type, context, message);
}

// Runs `then` on the turn of the event loop after `widget` first reached the screen, its first
// picture painted: a modal box that comes up earlier leaves the window blank behind it. A window
// that the window manager keeps off the screen gets there after a while all the same.
void onceExposed(QWidget &widget, std::function<void()> then) {
    class Watcher : public QObject {
    public:
        Watcher(QWindow *window, std::function<void()> then)
            : QObject(window), window_(window), then_(std::move(then)) {
            window->installEventFilter(this);
            QTimer::singleShot(2000, this, [this] { fire(); });
        }
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Expose && window_->isExposed())
                fire();
            return false;
        }

    private:
        // Once only: the box `then` may bring up keeps this object alive past the timer.
        void fire() {
            if (fired_)
                return;
            fired_ = true;
            window_->removeEventFilter(this);
            QTimer::singleShot(0, window_, then_);
            deleteLater();
        }

        QWindow *window_;
        std::function<void()> then_;
        bool fired_ = false;
    };
    QWindow *window = widget.windowHandle();
    if (!window || window->isExposed())
        QTimer::singleShot(0, &widget, std::move(then));
    else
        new Watcher(window, std::move(then));
}

// Whether standard output has stopped taking what is printed (the reader went away); said once
// on standard error. Nothing more is written to it then: the stream stays failed.
bool outputLost() {
    static bool told = false;
    if (std::cout.good())
        return false;
    if (!told) {
        told = true;
        std::cerr << "halvex-addin-host: standard output is closed; the rest of what the run "
                     "prints is dropped\n";
    }
    return true;
}

bool displayAvailable(int argc, char *argv[]) {
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return hasArgument(argc, argv, {"-platform", "--platform"});
}

QString lineCount(const QString &text) {
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    return lines == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(lines);
}

// Says what the runs that did not end cleanly left: which add-in took the host down in which call
// (that add-in is held back from now on), and the text the user had not saved, which is offered
// back (a box in the window; headless, a line on standard error and the --*-recovered options).
void reportLeftBehind(halvex::HostWindow &window, const halvex::HostOptions &options,
                      halvex::ModalServices &modal) {
    using halvex::HostSession;
    for (const HostSession::LeftBehind &run : HostSession::leftBehind()) {
        QString said = halvex::describeLeftBehind(run);
        if (run.Record && !run.Record->Addin.empty()) {
            const QString file = QString::fromStdString(run.Record->File);
            const QString how = QString::fromStdString(run.Record->How);
            const QString call = QString::fromStdString(run.Record->Call);
            const QString reason =
                how.startsWith(QLatin1String("hang"))
                    ? QStringLiteral("it stopped the host from responding in %1").arg(call)
                : how.startsWith(QLatin1String("exit"))
                    ? QStringLiteral("it ended the host in %1").arg(call)
                    : QStringLiteral("it crashed the host in %1: %2").arg(call, how);
            if (window.holdBack(file, reason))
                said += QStringLiteral(" It is held back: not loaded until you allow it again "
                                       "(Add-ins > Held Back, or --allow-addin %1).")
                            .arg(file);
        }
        HostSession::forgetRun(run);
        const QString document =
            run.DocumentPath.isEmpty() ? QStringLiteral("Untitled") : run.DocumentPath;
        if (options.headless) {
            if (run.HasRecovery)
                said += QStringLiteral(" The unsaved text of %1 (%2 characters) was kept: "
                                       "--print-recovered prints it, --restore-recovered puts it "
                                       "back into the editor, --discard-recovered lets it go.")
                            .arg(document)
                            .arg(run.Text.size());
            if (!said.isEmpty())
                std::cerr << "halvex-addin-host: " << said.trimmed().toStdString() << '\n';
            if (!run.HasRecovery)
                continue;
            if (options.printRecovered)
                std::cout << run.Text.toStdString() << std::flush;
            if (options.restoreRecovered && !window.editor()->document()->isModified()) {
                window.restoreRecovered(run.DocumentPath, run.Text);
                HostSession::forgetRecovery(run);
            } else if (options.discardRecovered) {
                HostSession::forgetRecovery(run);
            }
            continue;
        }
        if (!run.HasRecovery || window.editor()->document()->isModified()) {
            if (!said.isEmpty())
                modal.messageBox(&window, said.trimmed(), QApplication::applicationDisplayName(),
                                 halvex::mb::OK | halvex::mb::ICONEXCLAMATION);
            continue;
        }
        const int answer = modal.messageBox(
            &window,
            (said.isEmpty() ? QString() : said.trimmed() + QStringLiteral("\n\n")) +
                QStringLiteral("The unsaved text of %1 (%2) was recovered. Put it back into the "
                               "editor?\n\nYes puts it back, No lets it go, Cancel keeps it for "
                               "the next start.")
                    .arg(document, lineCount(run.Text)),
            QApplication::applicationDisplayName(),
            halvex::mb::YESNOCANCEL | halvex::mb::ICONQUESTION);
        if (answer == halvex::id::YES) {
            window.restoreRecovered(run.DocumentPath, run.Text);
            HostSession::forgetRecovery(run);
        } else if (answer == halvex::id::NO) {
            HostSession::forgetRecovery(run);
        }
    }
}

} // namespace

int main(int argc, char *argv[]) {
    // A reader of the output that goes away must not end the host before its add-ins' exit
    // procedures have run: writing then fails instead (see outputLost).
    std::signal(SIGPIPE, SIG_IGN);
    const bool display = displayAvailable(argc, argv);
    const bool headless = hasArgument(argc, argv, {"--headless"});
    // Without a display Qt would abort before the command line is read; --headless, --help and
    // a missing display get the platform that draws into memory. A platform chosen by the
    // caller is kept.
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if ((headless || !display ||
         hasArgument(argc, argv, {"-h", "--help", "--help-all", "-v", "--version"})) &&
        !(platform && *platform) && !hasArgument(argc, argv, {"-platform", "--platform"}))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("halvex-addin-host"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kTitle));
    QApplication::setApplicationVersion(QStringLiteral(HALVEX_VERSION));

    QCommandLineParser parser;
    halvex::addHostOptions(parser, halvex::HostWindow::defaultAddinDirectory());
    if (!parser.parse(QApplication::arguments())) {
        std::cerr << "halvex-addin-host: " << parser.errorText().toStdString()
                  << "\nTry 'halvex-addin-host --help' for more information.\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::cout << parser.helpText().toStdString();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::cout << "halvex-addin-host (Halvex) " << HALVEX_VERSION << '\n';
        return 0;
    }
    const halvex::HostOptions options = halvex::readHostOptions(parser);
    bool watchdogNumber = false;
    const double watchdog = parser.value(QStringLiteral("watchdog")).toDouble(&watchdogNumber);
    if (!watchdogNumber || watchdog < 0 || watchdog > 86400) {
        std::cerr << "halvex-addin-host: --watchdog takes seconds from 0 to 86400, not \""
                  << parser.value(QStringLiteral("watchdog")).toStdString()
                  << "\"\nTry 'halvex-addin-host --help' for more information.\n";
        return 2;
    }
    if (!options.headless && !display) {
        std::cerr << "halvex-addin-host: no display found; set DISPLAY or WAYLAND_DISPLAY, or run "
                     "with --headless\n";
        return 1;
    }

    std::unique_ptr<halvex::ModalServices> modal;
    if (options.headless) {
        modal = std::make_unique<halvex::HeadlessModalServices>(std::cout);
        qtMessageHandler = qInstallMessageHandler(headlessMessageHandler);
        // Exit in a script closes the window; the script goes on to its end.
        QApplication::setQuitOnLastWindowClosed(false);
    } else {
        modal = std::make_unique<halvex::QtModalServices>();
    }
    auto window = std::make_unique<halvex::HostWindow>(*modal);
    window->Manager()->setLoadWritableAddins(options.allowWritableAddins);
    window->Manager()->setProbeAddins(options.probeAddins);
    window->Manager()->setProbePath(
        (QApplication::applicationDirPath() + QStringLiteral("/halvex-addin-probe")).toStdString());
    window->setInteractive(!options.headless);
    window->useHeldBack();
    // This run's marker, crash record and recovery copy; without them the host runs on, but
    // what an add-in takes down is lost.
    halvex::HostSession session;
    QString sessionError;
    if (session.begin(std::chrono::milliseconds(static_cast<long long>(watchdog * 1000)),
                      sessionError))
        window->setRecoveryFile(session.recoveryFile());
    else
        std::cerr << "halvex-addin-host: no crash record and no recovery copy: "
                  << sessionError.toStdString() << '\n';
    window->show();

    // Each part runs on its own turn of the event loop, as a person's clicks would, so that
    // what a click leaves for later (an item freed by its own handler) is done before the next.
    halvex::HostScript script(*window, std::cout, std::cerr);
    bool ok = true;
    std::size_t next = 0;
    std::function<void()> runNext = [&] {
        if (next < options.steps.size()) {
            ok = script.runStep(options.steps[next++]) && ok;
            QTimer::singleShot(0, &application, runNext);
        } else if (options.headless) {
            QApplication::exit(ok && !outputLost() ? 0 : 1);
        }
    };
    // A load error's box at start must stand over a window that shows its menus, so loading
    // waits until the window is on the screen.
    onceExposed(*window, [&] {
        reportLeftBehind(*window, options, *modal);
        for (const QString &path : options.allowAddins) {
            QString error;
            if (!window->heldBack().allow(path, error))
                std::cerr << "halvex-addin-host: --allow-addin: " << error.toStdString() << '\n';
        }
        for (const QString &path : options.holdBackAddins) {
            QString error;
            if (!window->heldBack().holdBack(path, QStringLiteral("held back by hand"), error))
                std::cerr << "halvex-addin-host: --hold-back: " << error.toStdString() << '\n';
        }
        window->useHeldBack();
        ok = script.loadStartupAddins(options);
        runNext();
    });
    const int status = QApplication::exec();
    // A headless run has no one to ask whether to save: a text it put back with
    // --restore-recovered and did not save is left for the next start, not lost with the run.
    const bool keepRecovery = options.headless && window->keepRestoredText();
    // The add-ins are unloaded with the window, while the application still stands.
    window.reset();
    session.end(keepRecovery);
    std::cout.flush();
    return outputLost() ? std::max(status, 1) : status;
}
