#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QCommandLineParser;

namespace halvex {

// One step of a run, in the order the command line gives them.
struct HostStep {
    enum class Kind {
        Load,
        Unload,
        Click,
        ClickButton,
        PrintMenus,
        PrintToolbars,
        PrintAddins,
        Screenshot,
        Type
    };
    Kind kind = Kind::PrintMenus;
    QString argument;
    // The option as written, for messages: "--click mnuToolsRun".
    QString text;
};

struct HostOptions {
    // No window on screen and nobody to answer: dialogs are printed and answered with their
    // default button, the steps run and the program ends.
    bool headless = false;
    bool loadDefaultAddins = true;
    // The directory to load instead of the default one; empty for the default.
    QString addinDirectory;
    // Load libraries that users other than their owner and root can change.
    bool allowWritableAddins = false;
    // Map each library in halvex-addin-probe before loading it.
    bool probeAddins = true;
    // Seconds an add-in call may run before it is reported; 0: never.
    double watchdogSeconds = 5;
    // Libraries to take off the held-back list, and to put on it, before anything loads.
    QStringList allowAddins;
    QStringList holdBackAddins;
    // What to do with the text a run that did not end cleanly left: print it, restore it into
    // the editor, or let it go. Without any, it is kept for a later start.
    bool printRecovered = false;
    bool restoreRecovered = false;
    bool discardRecovered = false;
    // Add-ins named as arguments, loaded after the directory.
    QStringList addins;
    std::vector<HostStep> steps;
};

// Declares every option of halvex-addin-host on `parser`, with the help texts that --help
// prints. `defaultAddinDirectory` is named in them.
void addHostOptions(QCommandLineParser &parser, const QString &defaultAddinDirectory);
// The options of a parsed command line; the steps keep the order in which they were given.
HostOptions readHostOptions(const QCommandLineParser &parser);

} // namespace halvex
