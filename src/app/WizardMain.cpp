#include "app/ShowPluginWizard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

const char kTitle[] = "Halvex Plugin Wizard";

// Qt aborts when it finds no display; say so plainly instead.
bool displayAvailable(const QStringList &arguments) {
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return arguments.contains(QStringLiteral("-platform")) ||
           arguments.contains(QStringLiteral("--platform"));
}

} // namespace

int main(int argc, char *argv[]) {
    // The wizard reads no arguments of its own; --help and --version only answer what every
    // program is asked, before anything needs a display. Qt's own options (-platform and the
    // like) are left to QApplication, so unknown options are no error here.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Opens the plug-in wizard, which asks about a new add-in on five pages and\n"
                       "on Finish writes its Object Pascal sources into the chosen files.\n"
                       "The program takes no arguments; to generate without a window, use\n"
                       "halvex-plugin-gen."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this text and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    (void)parser.parse(arguments);
    if (parser.isSet(help)) {
        // Without an application object Qt does not know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("halvex-plugin-wizard"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        // The program's name, then the package's: the form help2man and version checks read.
        std::printf("halvex-plugin-wizard (Halvex) %s\n", HALVEX_VERSION);
        return 0;
    }

    if (!displayAvailable(arguments)) {
        std::fprintf(stderr, "halvex-plugin-wizard: no display found; set DISPLAY or "
                             "WAYLAND_DISPLAY (or QT_QPA_PLATFORM) and try again\n");
        return 1;
    }

    QApplication application(argc, argv);
    // The title is the caption of the wizard's message boxes. It is the application's name,
    // not its display name: the window system would append a display name to every window's
    // caption.
    QApplication::setApplicationName(QString::fromLatin1(kTitle));

    char unitFileName[257] = {};
    ShowPluginWizard(unitFileName);
    return 0;
}
