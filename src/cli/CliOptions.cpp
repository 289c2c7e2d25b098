/*
 * One table of options feeds the Qt parser, the check for a missing value and the option list in
 * the help text. The arguments are judged in a fixed order: help and version first, then parse
 * errors, stray arguments, repeated or empty values, and last the combinations of options. The
 * first problem met is thrown as a CliUsageError, so the order decides which message the user
 * sees. Nothing is opened or printed here; the caller acts on the returned options.
 */
#include "cli/CliOptions.h"

#include "cli/AnswersReader.h"

#include <QCommandLineParser>
#include <QStringList>

namespace halvex {

namespace {

struct OptionSpec {
    const char *shortName; // nullptr: none
    const char *longName;
    const char *valueName; // nullptr: a switch
    const char *description;
};

// Rows appear in the help text in this order. The long names are also written out in
// parseCliArguments, so renaming one means changing its lookups there as well.
const OptionSpec kOptions[] = {
    {"a", "answers", "FILE", "read the answers from FILE; - reads standard input"},
    {nullptr, "output-dir", "DIR", "take every file name inside DIR (see above)"},
    {"l", "language", "LANGUAGE", "pascal (the default) or cpp (see above)"},
    {"n", "dry-run", nullptr, "run the checks and print the texts, writing nothing"},
    {nullptr, "print-defaults", nullptr, "print the default answers as JSON"},
    {"h", "help", nullptr, "show this help"},
    {nullptr, "version", nullptr, "show the version"},
};

// The two overloads convert through UTF-8, and the argument's type picks the direction.
QString text(const std::string &s) {
    return QString::fromStdString(s);
}

std::string text(const QString &s) {
    return s.toStdString();
}

// Giving QCommandLineOption a value name is what makes it expect a value; without one it is a
// switch.
QCommandLineOption option(const OptionSpec &spec) {
    QStringList names;
    if (spec.shortName)
        names << spec.shortName;
    names << spec.longName;
    return spec.valueName ? QCommandLineOption(names, spec.description, spec.valueName)
                          : QCommandLineOption(names, spec.description);
}

// Any name other than answers and language gets the folder wording, which fits output-dir, the one
// other option with a value. A new option with a value needs its own case here.
std::string needsValue(const char *longName) {
    return std::string("option '--") + longName + "' needs " +
           (std::string_view(longName) == "answers"    ? "a file name (or - for standard input)"
            : std::string_view(longName) == "language" ? "pascal or cpp"
                                                       : "a folder name");
}

} // namespace

CliOptions parseCliArguments(const std::vector<std::string> &args) {
    if (args.empty())
        throw CliUsageError("no answers given; try --answers FILE, or --help");

    QCommandLineParser parser;
    for (const OptionSpec &spec : kOptions)
        parser.addOption(option(spec));
    // The parser skips the first entry as the program's name, so without this one the first real
    // argument would be lost.
    QStringList arguments{"halvex-plugin-gen"};
    for (const std::string &arg : args)
        arguments << text(arg);
    // The result is only kept for now, so that help and version win over mistakes elsewhere on the
    // line: --nope --help still shows the help.
    const bool parsed = parser.parse(arguments);

    CliOptions options;
    // A request for help is returned as untouched options, so the command's default value stands
    // for it.
    if (parser.isSet("help"))
        return options;
    if (parser.isSet("version")) {
        options.command = CliOptions::Command::Version;
        return options;
    }
    if (!parsed) {
        if (!parser.unknownOptionNames().isEmpty()) {
            // The parser gives unknown names without their dashes, so the length decides how many
            // to put back: x is shown as -x, and colour as --colour.
            const QString name = parser.unknownOptionNames().first();
            throw CliUsageError("unknown option '" + std::string(name.size() == 1 ? "-" : "--") +
                                text(name) + "' (see --help)");
        }
        // A value option last on the line has nothing to take.
        for (const OptionSpec &spec : kOptions) {
            // The line is known to have a last argument, since an empty one was refused at the
            // top. For --dry-run --answers it is --answers, which leads to the message about a
            // file name.
            const std::string &last = args.back();
            if (spec.valueName && (last == std::string("--") + spec.longName ||
                                   (spec.shortName && last == std::string("-") + spec.shortName)))
                throw CliUsageError(needsValue(spec.longName));
        }
        // What is left is reported in Qt's words, reshaped to match the other messages: a capital
        // first letter is lowered and a final full stop dropped.
        QString error = parser.errorText();
        if (!error.isEmpty())
            error[0] = error[0].toLower();
        if (error.endsWith('.'))
            error.chop(1);
        throw CliUsageError(text(error));
    }
    if (!parser.positionalArguments().isEmpty())
        throw CliUsageError("unexpected argument '" + text(parser.positionalArguments().first()) +
                            "' (answers are read with --answers FILE)");
    // Asking for a single value would quietly take the last of several, so the values are counted.
    // Repeated switches change nothing and are let through.
    for (const char *name : {"answers", "output-dir", "language"}) {
        const QStringList values = parser.values(name);
        if (values.size() > 1)
            throw CliUsageError(std::string("option '--") + name + "' given twice");
        // An empty value, as in --answers=, counts as a missing one.
        if (values.size() == 1 && values.first().isEmpty())
            throw CliUsageError(needsValue(name));
    }

    const bool haveAnswers = parser.isSet("answers");
    options.dryRun = parser.isSet("dry-run");
    // An option that was not given yields an empty string here. As empty values were refused
    // above, an empty outputDir can only mean that --output-dir is absent.
    options.answersFile = text(parser.value("answers"));
    options.outputDir = text(parser.value("output-dir"));
    const bool haveLanguage = parser.isSet("language");
    if (haveLanguage) {
        const std::string language = text(parser.value("language"));
        // The comparison is case-sensitive, so Cpp is refused. For pascal the field keeps its
        // default.
        if (language == "cpp")
            options.language = CliOptions::Language::Cpp;
        else if (language != "pascal")
            throw CliUsageError("option '--language' takes pascal or cpp, not '" + language + "'");
    }
    // This comes before the demand for answers, which would otherwise refuse --print-defaults on
    // its own.
    if (parser.isSet("print-defaults")) {
        // haveLanguage is tested instead of the language itself, so that even --language pascal is
        // refused here.
        if (haveAnswers || options.dryRun || parser.isSet("output-dir") || haveLanguage)
            throw CliUsageError("--print-defaults takes no other option");
        options.command = CliOptions::Command::PrintDefaults;
        return options;
    }
    if (!haveAnswers) {
        // Only one option is named, in this order: --output-dir out --language cpp is told that
        // --output-dir needs --answers FILE.
        if (options.dryRun || parser.isSet("output-dir") || haveLanguage)
            throw CliUsageError(std::string(options.dryRun               ? "--dry-run"
                                            : parser.isSet("output-dir") ? "--output-dir"
                                                                         : "--language") +
                                " needs --answers FILE");
        // Reached when there are arguments but none of them sets an option, such as a lone --.
        throw CliUsageError("no answers given; try --answers FILE, or --help");
    }
    options.command = CliOptions::Command::Generate;
    return options;
}

std::string cliUsageText() {
    std::string usage =
        "Usage: halvex-plugin-gen --answers FILE [--output-dir DIR] [--language LANGUAGE]\n"
        "                         [--dry-run]\n"
        "  or:  halvex-plugin-gen --print-defaults\n"
        "\n"
        "Writes the Object Pascal source of an add-in, as the plug-in wizard's Finish\n"
        "does, from an answers file in JSON. Every key of the answers is optional and\n"
        "takes the wizard's default; --print-defaults shows them all. Each file written\n"
        "is printed on a line.\n"
        "\n"
        "--language cpp writes the same add-in for the C++ SDK instead: its source,\n"
        "named after unitFile with .cpp, and a CMakeLists.txt beside projectFile that\n"
        "builds it with halvex_add_addin into lib<projectFile's base>.so. The answers\n"
        "go through the same checks. An Interactive add-in gives the host its name and\n"
        "version (supportsName, supportsVersion) through HALVEX_ADDIN_NAME and\n"
        "HALVEX_ADDIN_VERSION; no shared unit is written, since the host's Pascal server\n"
        "is for Pascal add-ins.\n"
        "\n"
        "File names in the answers are used as given, as the wizard uses what is typed:\n"
        "a relative name starts in the current directory, and an absolute name or one\n"
        "with '..' leads wherever it points. For answers that come from someone else,\n"
        "give --output-dir: then a relative name is taken inside DIR, an absolute name\n"
        "must lie inside it, and a name that would lead outside it is refused.\n"
        "\n"
        "Options:\n";
    for (const OptionSpec &spec : kOptions) {
        // Four spaces take the place of a short name such as "-a, ", which keeps the long names in
        // one column.
        std::string names = spec.shortName ? std::string("-") + spec.shortName + ", " : "    ";
        names += std::string("--") + spec.longName;
        if (spec.valueName)
            names += std::string(" ") + spec.valueName;
        // Descriptions start at one column as long as the names fit: "-a, --answers FILE" has 18
        // characters and is padded to 22. "-l, --language LANGUAGE" has 23, so it gets a single
        // space and its description starts further right.
        names.resize(std::max<std::size_t>(names.size() + 1, 22), ' ');
        usage += "  " + names + spec.description + "\n";
    }
    // The size shown is derived from the reader's own cap, so the two cannot drift apart; the
    // division drops any part of a MiB.
    usage += "\n"
             "Answer keys:\n"
             "  style                \"simple\" or \"interactive\"\n"
             "  buttons              [{name, position, hint, toolbar}, ...]\n"
             "  menus                [{name, caption, position, hint, parent}, ...]\n"
             "  sharedUnit, createShared, sharedClientClass, sharedServerClass\n"
             "  supportsName, pluginName, supportsVersion, version (0 to 30)\n"
             "  className, unitFile, projectFile\n"
             "The answers are UTF-8 JSON of at most " +
             std::to_string(kAnswersCap / (1024 * 1024)) +
             " MiB, and a key may appear once. File\n"
             "names may not hold control characters. When two files get the same name, the\n"
             "one written later is what the file keeps, and a warning says so. Names the\n"
             "wizard lets through but the compiler would not take (one that is no\n"
             "identifier, a menu name given twice) are written as they are, with a warning.\n"
             "\n"
             "Exit status:\n"
             "  0  the files were written (or shown, with --dry-run)\n"
             "  1  a page check failed, or the button editor would refuse a button's name;\n"
             "     its message is printed as the wizard shows it\n"
             "  2  bad command line or bad answers; nothing was written\n"
             "  3  a file or standard output could not be written; files written before\n"
             "     it are kept (with --dry-run: a file could not be written)\n";
    return usage;
}

} // namespace halvex
