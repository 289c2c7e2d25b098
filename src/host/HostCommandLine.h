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
        Screenshot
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
