#include "host/HostCommandLine.h"

#include <QCommandLineParser>
#include <map>

namespace halvex {

namespace {

struct StepOption {
    const char *name;
    HostStep::Kind kind;
    const char *valueName; // null: a flag
    const char *description;
};

const StepOption kStepOptions[] = {
    {"load", HostStep::Kind::Load, "file", "Load the add-in library <file>."},
    {"unload", HostStep::Kind::Unload, "name",
     "Unload the add-in <name> (its file name without directory, \"lib\" and \".so\"; letter "
     "case ignored)."},
    {"click", HostStep::Kind::Click, "name",
     "Click the menu item whose component name is <name> (letter case ignored), as "
     "--print-menus shows it."},
    {"click-button", HostStep::Kind::ClickButton, "toolbar:button",
     "Click a button of an add-in toolbar: the toolbar's name, a colon, then the button's number "
     "in its row (from 1) or its hint, as --print-toolbars shows them."},
    {"print-menus", HostStep::Kind::PrintMenus, nullptr,
     "Print the menu tree: one item a line with its name, caption and state."},
    {"print-toolbars", HostStep::Kind::PrintToolbars, nullptr,
     "Print the add-in toolbars and their buttons with their state."},
    {"print-addins", HostStep::Kind::PrintAddins, nullptr,
     "Print the loaded add-ins with their files."},
    {"screenshot", HostStep::Kind::Screenshot, "file", "Save a picture of the window as PNG."},
};

} // namespace

void addHostOptions(QCommandLineParser &parser, const QString &defaultAddinDirectory) {
    parser.setApplicationDescription(
        QStringLiteral(
            "A small text editor that hosts add-ins: shared libraries built against the Halvex "
            "add-in SDK. At start it loads every add-in (*.so) of the add-in directory, then the "
            "add-ins named as arguments; the Add-ins menu loads and unloads them later.\n"
            "\n"
            "Default add-in directory: %1\n"
            "(%2 from the program's own directory)\n"
            "\n"
            "The steps --load, --unload, --click, --click-button, --print-* and --screenshot run "
            "in the order given, once the add-ins above have loaded. With --headless no window "
            "shows and nothing waits for a person: each message box or dialog is printed to "
            "standard output and answered with its default button (OK, Yes; a file dialog is "
            "cancelled), the steps run, and the program exits with 0 when everything worked, 1 "
            "when an add-in failed to load or a step failed, 2 for a bad command line.")
            .arg(defaultAddinDirectory, QStringLiteral(HALVEX_ADDIN_DIR_FROM_BIN)));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("headless"),
                      QStringLiteral("Run without a window and without waiting for anyone (see "
                                     "above); needs no display.")});
    parser.addOption({QStringLiteral("addin-dir"),
                      QStringLiteral("Load the add-ins of <dir> instead of those of the default "
                                     "add-in directory."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("no-default-addins"),
                      QStringLiteral("Load no add-ins from the default add-in directory.")});
    parser.addOption(
        {QStringLiteral("allow-writable-addins"),
         QStringLiteral("Load an add-in library even when users other than its owner and root "
                        "can change it or a folder on its path. Without this option such a "
                        "library is refused, since any of those users could run their code in "
                        "this host.")});
    for (const StepOption &step : kStepOptions) {
        if (step.valueName)
            parser.addOption({QString::fromLatin1(step.name), QString::fromUtf8(step.description),
                              QString::fromLatin1(step.valueName)});
        else
            parser.addOption({QString::fromLatin1(step.name), QString::fromUtf8(step.description)});
    }
    parser.addPositionalArgument(QStringLiteral("add-in"),
                                 QStringLiteral("Add-in libraries (libNAME.so) to load."),
                                 QStringLiteral("[add-in...]"));
}

HostOptions readHostOptions(const QCommandLineParser &parser) {
    HostOptions options;
    options.headless = parser.isSet(QStringLiteral("headless"));
    options.loadDefaultAddins = !parser.isSet(QStringLiteral("no-default-addins"));
    options.addinDirectory = parser.value(QStringLiteral("addin-dir"));
    options.allowWritableAddins = parser.isSet(QStringLiteral("allow-writable-addins"));
    options.addins = parser.positionalArguments();

    // The parser keeps each option's values in order, and the order of the options as found;
    // together they give the steps in the order they were written.
    std::map<QString, int> used;
    for (const QString &name : parser.optionNames()) {
        for (const StepOption &step : kStepOptions) {
            if (name != QLatin1String(step.name))
                continue;
            HostStep entry;
            entry.kind = step.kind;
            entry.text = QStringLiteral("--") + name;
            if (step.valueName) {
                const QStringList values = parser.values(name);
                const int index = used[name]++;
                entry.argument = index < values.size() ? values[index] : QString();
                entry.text += QLatin1Char(' ') + entry.argument;
            }
            options.steps.push_back(entry);
        }
    }
    return options;
}

} // namespace halvex
