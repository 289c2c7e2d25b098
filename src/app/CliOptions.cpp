/*
 * Turns the command line arguments into one CliOptions value, or throws CliUsageError with a
 * message for the user. Parsing has two stages: a left-to-right scan that records what was given,
 * then checks on the combination, which need the whole line. Help and version skip the second
 * stage by returning from inside the scan. The usage text is a separate fixed string that the
 * parser does not consult, so a changed option has to be edited in both.
 */
#include "app/CliOptions.h"

namespace halvex {

CliOptions parseCliArguments(const std::vector<std::string> &args) {
    if (args.empty())
        throw CliUsageError("no answers given; try --answers FILE, or --help");

    CliOptions options;
    // Kept apart from options so that the checks after the loop can tell which options were seen,
    // whatever their order.
    bool haveAnswers = false;
    bool printDefaults = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "-h" || arg == "--help") {
            // Help wins over everything else on the line, even over mistakes.
            options.command = CliOptions::Command::Help;
            return options;
        }
        // Returns at once, so arguments after it are not looked at.
        if (arg == "--version") {
            options.command = CliOptions::Command::Version;
            return options;
        }
        if (arg == "--answers" || arg == "-a") {
            if (i + 1 == args.size())
                throw CliUsageError("option '" + arg +
                                    "' needs a file name (or - for standard input)");
            if (haveAnswers)
                throw CliUsageError("option '--answers' given twice");
            // The increment steps over the value, so the loop never judges it as an option: in "-a
            // - -n" the "-" becomes the file name and the scan goes on at "-n".
            options.answersFile = args[++i];
            haveAnswers = true;
        } else if (arg.starts_with("--answers=")) {
            if (haveAnswers)
                throw CliUsageError("option '--answers' given twice");
            // Cuts the 10 characters of the prefix, so "--answers=a.json" leaves "a.json". Only
            // the long spelling has this form; "-a=a.json" ends as an unknown option.
            options.answersFile = arg.substr(std::string("--answers=").size());
            if (options.answersFile.empty())
                throw CliUsageError(
                    "option '--answers' needs a file name (or - for standard input)");
            haveAnswers = true;
        } else if (arg == "--dry-run" || arg == "-n") {
            options.dryRun = true;
        } else if (arg == "--print-defaults") {
            // Only noted here, since a conflicting option may still follow.
            printDefaults = true;
        } else if (arg.starts_with("-") && arg != "-") {
            // A lone "-" is let through to the next branch, because it stands for standard input
            // and is valid only as the value of --answers.
            throw CliUsageError("unknown option '" + arg + "' (see --help)");
        } else {
            throw CliUsageError("unexpected argument '" + arg +
                                "' (answers are read with --answers FILE)");
        }
    }

    if (printDefaults) {
        if (haveAnswers || options.dryRun)
            throw CliUsageError("--print-defaults takes no other option");
        options.command = CliOptions::Command::PrintDefaults;
        return options;
    }
    // Without answers, only --dry-run can lead here: an empty line was refused at the top, and
    // every other argument has returned, thrown or set a flag. That is why the message can name
    // it.
    if (!haveAnswers)
        throw CliUsageError("--dry-run needs --answers FILE");
    options.command = CliOptions::Command::Generate;
    return options;
}

// Adjacent literals join into one string, so each line carries its own newline.
std::string cliUsageText() {
    return "Usage: halvex-plugin-gen --answers FILE [--dry-run]\n"
           "       halvex-plugin-gen --print-defaults\n"
           "\n"
           "Writes the Object Pascal source of an add-in, as the plug-in wizard's Finish does,\n"
           "from an answers file in JSON. Every key of the answers is optional and takes the\n"
           "wizard's default; --print-defaults shows them all. File names in the answers are\n"
           "taken relative to the current directory; each file written is printed on a line.\n"
           "\n"
           "Options:\n"
           "  -a, --answers FILE   read the answers from FILE; - reads standard input\n"
           "  -n, --dry-run        run the checks and print the texts instead of writing them\n"
           "      --print-defaults print the default answers as JSON\n"
           "  -h, --help           show this help\n"
           "      --version        show the version\n"
           "\n"
           "Answer keys:\n"
           "  style                \"simple\" or \"interactive\"\n"
           "  buttons              [{name, position, hint, toolbar}, ...]\n"
           "  menus                [{name, caption, position, hint, parent}, ...]\n"
           "  sharedUnit, createShared, sharedClientClass, sharedServerClass\n"
           "  supportsName, pluginName, supportsVersion, version (0 to 30)\n"
           "  className, unitFile, projectFile\n"
           "\n"
           "Exit status:\n"
           "  0  the files were written (or shown, with --dry-run)\n"
           "  1  a page check failed; its message is printed as the wizard shows it\n"
           "  2  bad command line or bad answers; nothing was written\n"
           "  3  a file could not be written; files written before it are kept\n";
}

} // namespace halvex
