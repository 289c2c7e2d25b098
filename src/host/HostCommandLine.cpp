/*
 * Declares the host's command line on a QCommandLineParser and turns the parsed result into a
 * HostOptions. The options that are steps of a run stand in one table that both functions walk, so
 * a row added there is declared, shown in the help and read back without further code.
 * addHostOptions() has to run first, then the caller parses, and then readHostOptions() can ask
 * for values, since the parser knows just the names declared on it. The other options are named by
 * hand in both functions, and their spelling has to agree.
 */
#include "host/HostCommandLine.h"

#include <QCommandLineParser>
#include <map>

namespace halvex {

namespace {

// One row serves both ways: `name`, without dashes, is declared on the parser and later compared
// with the names it found. `valueName` decides whether the option takes a value and whether
// readHostOptions() looks for one.
struct StepOption {
    const char *name;
    HostStep::Kind kind;
    const char *valueName; // null: a flag
    const char *description;
};

// The order of the rows sets the order in the help, not the order in which steps run. A name must
// not repeat another option's, as the parser refuses to add a name it already has.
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
    {"type", HostStep::Kind::Type, "text",
     "Type <text> into the document at the cursor, as the keyboard would (the document is then "
     "modified)."},
};

} // namespace

void addHostOptions(QCommandLineParser &parser, const QString &defaultAddinDirectory) {
    // Both places are filled by one arg() call with two strings, so a directory whose name happens
    // to contain "%2" is printed as it is and not filled in again.
    parser.setApplicationDescription(
        QStringLiteral(
            "A small text editor that hosts add-ins: shared libraries built against the Halvex "
            "add-in SDK. At start it loads every add-in (*.so) of the add-in directory, then the "
            "add-ins named as arguments; the Add-ins menu loads and unloads them later.\n"
            "\n"
            "Default add-in directory: %1\n"
            "(%2 from the program's own directory)\n"
            "\n"
            "Every library is first mapped in halvex-addin-probe, a short-lived process beside "
            "this program: one that ends that process (a crash in the loader or in its "
            "constructors) is refused with what happened. Before each call into an add-in the "
            "host notes which add-in and which call it is, and keeps a recovery copy of a "
            "modified document; when an add-in takes the host down, the next start says which "
            "add-in did it in which call, offers the text, and holds that add-in back until it is "
            "allowed again.\n"
            "\n"
            "The steps --load, --unload, --click, --click-button, --type, --print-* and "
            "--screenshot run "
            "in the order given, once the add-ins above have loaded. With --headless no window "
            "shows and nothing waits for a person: each message box or dialog is printed to "
            "standard output and answered with its default button (OK, Yes; a file dialog is "
            "cancelled), the steps run, and the program exits with 0 when everything worked, 1 "
            "when an add-in failed to load or a step failed, 2 for a bad command line.")
            .arg(defaultAddinDirectory, QStringLiteral(HALVEX_ADDIN_DIR_FROM_BIN)));
    // Parsing with parse() merely records the help and version options; the caller has to test for
    // them and print the text, as main() does.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("headless"),
                      QStringLiteral("Run without a window and without waiting for anyone (see "
                                     "above); needs no display.")});
    parser.addOption({QStringLiteral("addin-dir"),
                      QStringLiteral("Load the add-ins of <dir> instead of those of the default "
                                     "add-in directory."),
                      QStringLiteral("dir")});
    // A negative option: readHostOptions() stores its opposite in loadDefaultAddins, as it does
    // for no-probe and probeAddins.
    parser.addOption({QStringLiteral("no-default-addins"),
                      QStringLiteral("Load no add-ins from the default add-in directory.")});
    parser.addOption(
        {QStringLiteral("allow-writable-addins"),
         QStringLiteral("Load an add-in library even when users other than its owner and root "
                        "can change it or a folder on its path. Without this option such a "
                        "library is refused, since any of those users could run their code in "
                        "this host.")});
    parser.addOption(
        {QStringLiteral("no-probe"),
         QStringLiteral("Map add-in libraries in this process directly, without trying each "
                        "first in halvex-addin-probe. Faster, but a library that crashes while "
                        "it loads then takes the host down.")});
    // The last string is the default that value() returns when the option is absent, so it decides
    // the limit of a plain run, and not the initial value of watchdogSeconds.
    parser.addOption({QStringLiteral("watchdog"),
                      QStringLiteral("Report an add-in call (entry, click, exit procedure) that "
                                     "runs longer than <seconds> while it runs: on standard "
                                     "error, and in the status bar once it returns. 0 turns it "
                                     "off. Default: 5."),
                      QStringLiteral("seconds"), QStringLiteral("5")});
    // Repeated uses are read with values(), which keeps each file; value() would give just the
    // last one.
    parser.addOption({QStringLiteral("allow-addin"),
                      QStringLiteral("Allow the held-back add-in library <file> again, before "
                                     "anything loads (may be given more than once)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("hold-back"),
                      QStringLiteral("Hold back the add-in library <file>: it is not loaded "
                                     "until allowed again (may be given more than once)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("print-recovered"),
                      QStringLiteral("Print the text that a run which did not end cleanly left, "
                                     "on standard output.")});
    parser.addOption({QStringLiteral("restore-recovered"),
                      QStringLiteral("Put the text that a run which did not end cleanly left into "
                                     "the editor, as a modified document. With --headless, "
                                     "it is kept for the next start when the run ends.")});
    parser.addOption({QStringLiteral("discard-recovered"),
                      QStringLiteral("Let the text that a run which did not end cleanly left go. "
                                     "Without this or --restore-recovered it is kept, and offered "
                                     "again at the next start.")});
    for (const StepOption &step : kStepOptions) {
        // The value name is what makes the parser take the next argument as the option's value.
        // Were it left out for "--click mnuToolsRun", mnuToolsRun would become a positional
        // argument and be loaded as an add-in.
        if (step.valueName)
            parser.addOption({QString::fromLatin1(step.name), QString::fromUtf8(step.description),
                              QString::fromLatin1(step.valueName)});
        else
            parser.addOption({QString::fromLatin1(step.name), QString::fromUtf8(step.description)});
    }
    // This entry just shapes the help text; positional arguments are collected whether or not they
    // are declared.
    parser.addPositionalArgument(QStringLiteral("add-in"),
                                 QStringLiteral("Add-in libraries (libNAME.so) to load."),
                                 QStringLiteral("[add-in...]"));
}

HostOptions readHostOptions(const QCommandLineParser &parser) {
    HostOptions options;
    options.headless = parser.isSet(QStringLiteral("headless"));
    options.loadDefaultAddins = !parser.isSet(QStringLiteral("no-default-addins"));
    // Empty when the option is absent, which stands for the default directory.
    options.addinDirectory = parser.value(QStringLiteral("addin-dir"));
    options.allowWritableAddins = parser.isSet(QStringLiteral("allow-writable-addins"));
    options.addins = parser.positionalArguments();
    options.probeAddins = !parser.isSet(QStringLiteral("no-probe"));
    options.watchdogSeconds = parser.value(QStringLiteral("watchdog")).toDouble();
    options.allowAddins = parser.values(QStringLiteral("allow-addin"));
    options.holdBackAddins = parser.values(QStringLiteral("hold-back"));
    // The three recovery flags are read independently and more than one can be set. In a headless
    // run main() prints first, then tries restoring before discarding.
    options.printRecovered = parser.isSet(QStringLiteral("print-recovered"));
    options.restoreRecovered = parser.isSet(QStringLiteral("restore-recovered"));
    options.discardRecovered = parser.isSet(QStringLiteral("discard-recovered"));

    // The parser keeps each option's values in order, and the order of the options as found;
    // together they give the steps in the order they were written.
    std::map<QString, int> used;
    // optionNames() lists an option once for each time it was given. For "--click a --print-menus
    // --click b" it gives click, print-menus, click, while values("click") gives a, b. The first
    // click takes index 0 and the second index 1, so the steps become click a, print-menus, click
    // b.
    for (const QString &name : parser.optionNames()) {
        for (const StepOption &step : kStepOptions) {
            // An option that is no step, such as headless, matches no row and adds nothing to the
            // steps.
            if (name != QLatin1String(step.name))
                continue;
            HostStep entry;
            entry.kind = step.kind;
            // Built from the name and the value, so "--click=a" and "--click a" both read "--click
            // a" in messages.
            entry.text = QStringLiteral("--") + name;
            if (step.valueName) {
                const QStringList values = parser.values(name);
                // A name met for the first time starts at 0 in the map; the increment leaves the
                // index of its next value for the next round. Each name needs its own count, as
                // values() numbers them per option.
                const int index = used[name]++;
                // The bound keeps the lookup inside the list; a step without a value of its own
                // gets an empty argument.
                entry.argument = index < values.size() ? values[index] : QString();
                entry.text += QLatin1Char(' ') + entry.argument;
            }
            options.steps.push_back(entry);
        }
    }
    return options;
}

} // namespace halvex
