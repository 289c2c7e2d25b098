// halvex-addin-host as a script runs it: a process of its own in headless mode, judged by what
// it prints and its exit status.
#include "HostFixture.h"
#include "support/Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hosttest {

namespace {

// Starts the built host program as a child process, gives it a script of options, and compares
// what it prints and its exit status with expected text. HostRun carries one run back from
// runHost, and runHeadless adds the options that keep default add-ins out so that output can be
// matched exactly. The tests use contains and section to pick out parts of the output, and
// kBareMenus as the menu tree of a host without add-ins. Options act in the order given, so each
// script's order is part of its test. The tables of failures and of removed menus feed
// parameterised tests that append steps showing the host carried on.
struct HostRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the host with `arguments`; settings go to a directory of the test's own. `directory`,
// when given, is the one it runs in, and `environment` holds variables for it to see.
HostRun runHost(const QStringList &arguments, const QString &directory = {},
                const QStringList &variables = {}) {
    // Being static, both directories are shared by each call in this test process and are deleted
    // when it ends. Settings written by one run are therefore visible to the next.
    static const QTemporaryDir kConfig;
    static const QTemporaryDir kState;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", kConfig.path());
    // Crash records and recovery copies of this test's hosts stay among them.
    environment.insert("XDG_STATE_HOME", kState.path());
    // Splits at the first equals sign only, so "A=b=c" sets A to "b=c". These go in last and can
    // override the two directories set above.
    for (const QString &variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    process.setProcessEnvironment(environment);
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.start(QStringLiteral(HALVEX_HOST_PROGRAM), arguments);
    HostRun run;
    // The wait is 90 seconds. It also returns false when the program could not be started, so that
    // case takes this path too.
    if (!process.waitForFinished(90000)) {
        // The second wait lets the killed process end before QProcess is destroyed. The status
        // stays -1, which no test expects, so a hang cannot pass for an ordinary failure.
        process.kill();
        process.waitForFinished();
        run.err = "the host did not finish";
        return run;
    }
    // An exit code means something only after a normal exit. A crash becomes -2, which keeps it
    // apart from the 0, 1 and 2 that the tests expect.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// A headless run with none of the default add-ins.
HostRun runHeadless(const QStringList &arguments) {
    // The fixed options come first, so the default add-ins are already ruled out when the caller's
    // steps are listed.
    return runHost(QStringList{"--headless", "--no-default-addins"} + arguments);
}

// An empty part is found at position 0, so it matches any text. The failure table relies on this
// for the stream it makes no claim about.
bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The text from `from` up to the next line that starts at the same depth or less.
std::string section(const std::string &text, const std::string &from) {
    // Takes the first match, so a caller after a later printout must pass a substring that starts
    // there. The space at the end of "  mnuTools " keeps the search from stopping at a longer name
    // such as mnuToolsRun.
    const std::size_t start = text.find(from);
    if (start == std::string::npos)
        return {};
    // The leading spaces of `from` give the depth: 2 for "  mnuTools ", 0 for "toolbars\n". It
    // must therefore be passed with its full indentation.
    const std::size_t depth = from.find_first_not_of(' ');
    std::size_t end = text.find('\n', start);
    while (end != std::string::npos && end + 1 < text.size()) {
        // Counts the spaces that open the next line. With depth 2, items indented by 4 are kept
        // and the next menu, indented by 2, ends the section. An empty line counts as indent 0 and
        // ends it as well.
        const std::size_t indent = text.find_first_not_of(' ', end + 1) - (end + 1);
        if (indent <= depth)
            break;
        end = text.find('\n', end + 1);
    }
    // Adding one keeps the last line's newline, so expected texts end in "\n". If the text stops
    // without a newline, everything up to its end is returned.
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// Compared by equality, so a change to a caption, shortcut, hint, enabled state or the order of
// the host's own items must be made here too. Two spaces of indent stand for one level. The
// failure table also relies on mnuEditUndo being disabled and on mnuFileSep1 being a separator.
const char kBareMenus[] =
    "menu\n"
    "  mnuFile \"&File\"  hint=\"Documents\"\n"
    "    mnuFileNew \"&New\"  shortcut=Ctrl+N  hint=\"Starts a new, empty document\"\n"
    "    mnuFileOpen \"&Open...\"  shortcut=Ctrl+O  hint=\"Opens a text file\"\n"
    "    mnuFileSave \"&Save\"  shortcut=Ctrl+S  hint=\"Saves the document\"\n"
    "    mnuFileSaveAs \"Save &As...\"  shortcut=Ctrl+Shift+S  hint=\"Saves the document under a "
    "new name\"\n"
    "    mnuFileSep1 \"-\"\n"
    "    mnuFileExit \"E&xit\"  shortcut=Ctrl+Q  hint=\"Closes the window\"\n"
    "  mnuEdit \"&Edit\"  hint=\"Editing\"\n"
    "    mnuEditUndo \"&Undo\"  shortcut=Ctrl+Z  disabled  hint=\"Takes back the last change\"\n"
    "    mnuEditRedo \"&Redo\"  shortcut=Ctrl+Y  disabled  hint=\"Makes the change again\"\n"
    "    mnuEditSep1 \"-\"\n"
    "    mnuEditCut \"Cu&t\"  shortcut=Ctrl+X  disabled  hint=\"Moves the selection to the "
    "clipboard\"\n"
    "    mnuEditCopy \"&Copy\"  shortcut=Ctrl+C  disabled  hint=\"Copies the selection to the "
    "clipboard\"\n"
    "    mnuEditPaste \"&Paste\"  shortcut=Ctrl+V  hint=\"Inserts the clipboard's text\"\n"
    "    mnuEditSep2 \"-\"\n"
    "    mnuEditSelectAll \"Select &All\"  shortcut=Ctrl+A  hint=\"Selects the whole document\"\n"
    "  mnuTools \"&Tools\"  hint=\"Tools\"\n"
    "    mnuToolsWordWrap \"&Word Wrap\"  hint=\"Breaks long lines at the window's edge\"\n"
    "  mnuAddins \"&Add-ins\"  hint=\"Add-ins\"\n"
    "    mnuAddinsLoad \"&Load Add-in...\"  hint=\"Loads an add-in library (lib*.so)\"\n"
    "    mnuAddinsUnload \"&Unload\"  hint=\"Unloads a loaded add-in\"\n"
    "      mnuAddinsUnloadNone \"(none loaded)\"  disabled\n"
    "    mnuAddinsHeldBack \"&Held Back\"  hint=\"Add-ins that are not loaded until you allow "
    "them again\"\n"
    "      mnuAddinsHeldBackNone \"(none held back)\"  disabled\n"
    "    mnuAddinsSep1 \"-\"\n"
    "    mnuAddinsLoaded \"&Which Are Loaded...\"  hint=\"Lists the add-ins found, loaded, held "
    "back or refused; holds them back or allows them\"\n"
    "  mnuHelp \"&Help\"  hint=\"Help\"\n"
    "    mnuHelpAbout \"&About\"  hint=\"Shows the program's version and where add-ins are "
    "found\"\n";

// Covers the options that end the run by themselves and a misspelt one.
TEST(HostProgramTest, HelpVersionAndABadOption) {
    const HostRun help = runHost({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    for (const char *option :
         {"--headless", "--addin-dir <dir>", "--no-default-addins", "--allow-writable-addins",
          "--load <file>", "--unload <name>", "--click <name>", "--click-button <toolbar:button>",
          "--print-menus", "--print-toolbars", "--print-addins", "--screenshot <file>",
          "[add-in...]"})
        EXPECT_TRUE(contains(help.out, option)) << option;
    // The path is worked out as text: "/x/bin/host/../../lib/halvex/addins" becomes
    // "/x/lib/halvex/addins". The first ".." removes the program's own name, which the file system
    // would not resolve because the program is not a directory.
    const std::string directory =
        QDir::cleanPath(QStringLiteral(HALVEX_HOST_PROGRAM "/../../lib/halvex/addins"))
            .toStdString();
    EXPECT_TRUE(contains(help.out, "Default add-in directory: " + directory)) << help.out;

    const HostRun version = runHost({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "halvex-addin-host (Halvex) " HALVEX_VERSION "\n");

    // A bad command line gives status 2, while a step that fails gives 1. The empty standard
    // output shows that no step printed anything before the option was rejected.
    const HostRun bad = runHost({"--headless", "--clik", "mnuToolsRun"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(contains(bad.err, "Unknown option 'clik'")) << bad.err;
    EXPECT_EQ(bad.out, "");
}

TEST(HostProgramTest, BareHostPrintsItsOwnMenusAndNoToolbars) {
    const HostRun run = runHeadless({"--print-menus", "--print-toolbars", "--print-addins"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The three printouts follow the order of the options, and an empty list still prints its
    // heading line.
    EXPECT_EQ(run.out, std::string(kBareMenus) + "toolbars\nadd-ins\n");
}

// One script follows the add-in from loading to unloading. The names "mnutoolsrun" and "TOOLS"
// differ in case from the printed ones, which shows that menu items and add-ins are found whatever
// the case. The button is chosen by its hint here; elsewhere buttons are chosen by number.
TEST(HostProgramTest, LoadClickPrintAndUnloadTheToolsAddin) {
    const std::string tools = kToolsAddin.toStdString();
    const HostRun run = runHeadless(
        {"--load", kToolsAddin, "--print-menus", "--print-toolbars", "--click", "mnutoolsrun",
         "--click", "mnuToolsAutoRun", "--click-button", "Standard Toolbar:Run the tool",
         "--print-menus", "--unload", "TOOLS", "--print-menus", "--print-toolbars"});
    ASSERT_EQ(run.status, 0) << run.err;

    // Its items under the host's Tools menu, its buttons with their pictures.
    const std::size_t firstMenu = run.out.find("menu\n");
    // The menu is printed before any click, so Auto Run has no check mark yet.
    EXPECT_EQ(section(run.out.substr(firstMenu), "  mnuTools "),
              "  mnuTools \"&Tools\"  hint=\"Tools\"\n"
              "    mnuToolsWordWrap \"&Word Wrap\"  hint=\"Breaks long lines at the window's "
              "edge\"\n"
              "    mnuToolsSepBar1 \"-\"  addin=tools\n"
              "    mnuToolsRun \"&Run\"  shortcut=F9  hint=\"Run Menu\"  addin=tools\n"
              "    mnuToolsAutoRun \"&Auto Run\"  hint=\"Runs the tool by itself (a check mark "
              "shows when it is on)\"  addin=tools\n"
              "    mnuToolsSettingsLocation \"Settings &Location...\"  hint=\"Shows where the "
              "host keeps settings for add-ins\"  addin=tools\n");
    // Buttons are numbered from 1 while positions count from 0. The section ends at the first
    // message box, whose heading is not indented.
    EXPECT_EQ(section(run.out, "toolbars\n"),
              "toolbars\n"
              "  \"Standard Toolbar\"  buttons=3\n"
              "    1 hint=\"Run the tool\"  position=0  glyph=16x16  addin=tools\n"
              "    2 hint=\"Auto Run on or off\"  position=1  glyph=16x16  addin=tools\n"
              "    3 hint=\"Settings location\"  position=2  glyph=16x16  addin=tools\n");

    // Both clicks of Run reach the add-in, which answers through the host's message box.
    const std::string box = "message box \"Halvex Add-in Host\" [information; OK]\n"
                            "  Tools Plugin 2\n"
                            "\n";
    // The first run is answered straight after its text. The second follows the Auto Run click, so
    // another line stands before the answer; the run numbers show that the menu item and the
    // button share one counter.
    EXPECT_TRUE(contains(run.out, box + "  The tool ran (run 1).\n  answered OK\n")) << run.out;
    EXPECT_TRUE(contains(run.out, box + "  The tool ran (run 2).\n  Auto Run is on.\n")) << run.out;
    // Starting from "(run 2)" skips the first menu printout, which would show the item unchecked.
    const std::size_t secondMenu = run.out.find("menu\n", run.out.find("(run 2)"));
    EXPECT_TRUE(contains(section(run.out.substr(secondMenu), "    mnuToolsAutoRun "),
                         "\"&Auto Run\"  checked  hint="));

    // Unloaded, the host is as it was before.
    const std::size_t lastMenu = run.out.rfind("menu\n");
    // The last menu printout is followed by the toolbars, so one comparison covers both. The menus
    // return exactly to the bare tree, but the toolbar stays listed, empty and hidden.
    EXPECT_EQ(run.out.substr(lastMenu), std::string(kBareMenus) +
                                            "toolbars\n"
                                            "  \"Standard Toolbar\"  buttons=0  hidden\n");
}

// The configuration directory belongs to this test alone, so its path is known and can be part of
// the expected text. Button 3 is the one hinted "Settings location", and the answer ends with the
// add-in's own name, "tools".
TEST(HostProgramTest, SettingsLocationIsTheHostsConfigurationDirectory) {
    const QTemporaryDir config;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HALVEX_HOST_PROGRAM),
                  {"--headless", "--no-default-addins", "--load", kToolsAddin, "--click-button",
                   "Standard Toolbar:3"});
    ASSERT_TRUE(process.waitForFinished(90000));
    EXPECT_TRUE(contains(process.readAllStandardOutput().toStdString(),
                         "  Tools Plugin keeps its settings in\n  " + config.path().toStdString() +
                             "/halvex/addin-host/tools\n"));
}

// One failing script and a fragment to look for on each stream. An empty fragment matches any
// output, so it does not assert that the stream was silent.
struct ScriptFailure {
    const char *label;
    QStringList arguments;
    const char *out; // what it printed, "" for nothing in particular
    const char *err; // what it said on standard error, "" for nothing in particular
};

// Load failures show up as message boxes on standard output, while steps that name something
// unknown or unusable are reported on standard error. An exit procedure that throws does both,
// because the add-in raises the error and the unload step then fails. The initialisers use
// kToolsAddin, which must be constructed before this array; its definition in the included header
// comes earlier and ensures that.
const ScriptFailure kScriptFailures[] = {
    {"missingAddin",
     {"--load", "/nonexistent/libgone.so"},
     "message box \"Halvex Add-in Host\" [error; OK]\n"
     "  Cannot load the add-in /nonexistent/libgone.so: the file does not exist\n"
     "  answered OK\n",
     ""},
    {"entryThrows",
     {"--load", testAddin("entrythrows")},
     "its entry point raised an error: entry failed\n  answered OK\n",
     ""},
    {"sameAddinTwice",
     {"--load", kToolsAddin, "--load", kToolsAddin},
     "an add-in named \"tools\" is already loaded from",
     ""},
    {"unknownMenuItem",
     {"--click", "mnuNoSuchItem"},
     "",
     "halvex-addin-host: --click mnuNoSuchItem: no menu item is named \"mnuNoSuchItem\"\n"},
    {"disabledMenuItem",
     {"--click", "mnuEditUndo"},
     "",
     "--click mnuEditUndo: \"mnuEditUndo\" is disabled\n"},
    {"separator", {"--click", "mnuFileSep1"}, "", "--click mnuFileSep1: it is a separator line\n"},
    {"unknownToolbar",
     {"--click-button", "Drawing:1"},
     "",
     "--click-button Drawing:1: there is no add-in toolbar named \"Drawing\"\n"},
    {"buttonOutOfRange",
     {"--load", kToolsAddin, "--click-button", "Standard Toolbar:4"},
     "",
     "the toolbar \"Standard Toolbar\" has no button 4 (it has 3)\n"},
    {"notLoaded",
     {"--unload", "tools"},
     "",
     "--unload tools: no add-in named \"tools\" is loaded\n"},
    {"exitProcedureThrows",
     {"--load", testAddin("exitthrows"), "--unload", "exitthrows"},
     "raised an error in its exit procedure: exit failed\n",
     "--unload exitthrows: its exit procedure raised an error; it stays loaded\n"},
    {"screenshotNowhere",
     {"--screenshot", "/nonexistent/shot.png"},
     "",
     "--screenshot /nonexistent/shot.png: cannot write the picture to /nonexistent/shot.png\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it, a failure message would show the parameter as raw bytes.
void PrintTo(const ScriptFailure &failure, std::ostream *os) {
    *os << failure.label;
}

class HostProgramFailureTest : public ::testing::TestWithParam<ScriptFailure> {};

// The appended load of the palette add-in must still succeed. Fragments are matched rather than
// the whole output because some cases leave another add-in loaded, such as tools after it was
// loaded twice.
TEST_P(HostProgramFailureTest, ExitsWithOneAfterRunningTheRest) {
    // The failing step comes first; the host goes on and loads and prints what follows.
    const HostRun run =
        runHeadless(GetParam().arguments + QStringList{"--load", kPaletteAddin, "--print-addins"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(contains(run.out, GetParam().out)) << run.out;
    EXPECT_TRUE(contains(run.err, GetParam().err)) << run.err;
    EXPECT_TRUE(contains(run.out, "add-ins\n")) << run.out;
    // The newline right after the path shows a plain loaded entry, since a refused library has its
    // reason on the same line.
    EXPECT_TRUE(contains(run.out, "  palette \"" + kPaletteAddin.toStdString() + "\"\n"))
        << run.out;
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within the table.
INSTANTIATE_TEST_SUITE_P(Host, HostProgramFailureTest, ::testing::ValuesIn(kScriptFailures),
                         [](const auto &info) { return std::string(info.param.label); });

// A script whose click removes a menu. The leading spaces in `gone` fix the level at which the
// item would be listed.
struct MenuTakenAway {
    const char *label;
    QStringList arguments;
    const char *gone; // the line of the menu tree that is gone, up to the caption
};

void PrintTo(const MenuTakenAway &c, std::ostream *os) {
    *os << c.label;
}

class HostProgramMenuTakenAway : public ::testing::TestWithParam<MenuTakenAway> {};

// The click comes through the menus as a mouse's does; the menus that deliver it must outlive
// what its handler takes away.
TEST_P(HostProgramMenuTakenAway, ByTheClickThatCameThroughIt) {
    // The menus are printed after the removal, and the About click then shows that the remaining
    // menus still deliver clicks.
    const HostRun run =
        runHeadless(GetParam().arguments + QStringList{"--print-menus", "--click", "mnuHelpAbout"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Guards the next check, because a missing line proves nothing if the menu was never printed.
    EXPECT_TRUE(contains(run.out, "menu\n  mnuFile ")) << run.out;
    EXPECT_FALSE(contains(run.out, GetParam().gone)) << run.out;
    EXPECT_TRUE(contains(run.out, "Add-in interface version")) << run.out;
}

// The removals go from near to far: the clicked item's parent, then the host's own top-level menu,
// and last the menu that is delivering the unload click, removed from within the add-in's exit
// procedure. That item is named "mnuAddinsUnload" followed by the add-in's name.
INSTANTIATE_TEST_SUITE_P(
    Host, HostProgramMenuTakenAway,
    ::testing::Values(
        MenuTakenAway{"itsParent",
                      {"--load", testAddin("hostile"), "--click", "mnuToolsHostileRemoveParent"},
                      "    mnuToolsHostile \"Hostile\""},
        MenuTakenAway{"theHostsToolsMenu",
                      {"--load", testAddin("hostile"), "--click", "mnuToolsHostileRemoveTools"},
                      "  mnuTools \"&Tools\""},
        MenuTakenAway{"theAddinsMenuByAnExitProcedureWhileUnloadingFromIt",
                      {"--load", testAddin("hostileexit"), "--click", "mnuAddinsUnloadhostileexit"},
                      "  mnuAddins \"&Add-ins\""}),
    [](const auto &info) { return std::string(info.param.label); });

// A carriage return and an escape character are printed as the visible texts \r and \x1B, so a
// terminal does not act on them. A line break in the message stays a line break, but the new line
// is indented by two spaces; a real heading starts in the first column. Only the last "answered
// OK" is the host's own.
TEST(HostProgramTest, AnAddinsMessageIsPrintedEscapedAndCannotForgeLines) {
    const HostRun run =
        runHeadless({"--load", testAddin("hostile"), "--click", "mnuToolsHostileForgeLines"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "message box \"Halvex Add-in Host\" [information; OK]\n"
                       "  Fine.\\r  answered OK\\x1B[2J\n"
                       "  message box \"Forged\"\n"
                       "  answered OK\n");
}

// The error is shown to the user on standard output and counted against the step on standard
// error, and the status is 1 although the later click succeeds.
TEST(HostProgramTest, AClickWhoseHandlerRaisedFailsTheRun) {
    const HostRun run = runHeadless({"--load", testAddin("hostile"), "--click",
                                     "mnuToolsHostileRaise", "--click", "mnuHelpAbout"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(contains(run.out, "raised an error in the click handler of menu item "
                                  "\"mnuToolsHostileRaise\": the handler failed\n"))
        << run.out;
    EXPECT_TRUE(contains(run.err, "--click mnuToolsHostileRaise: its handler raised an error\n"))
        << run.err;
    EXPECT_TRUE(contains(run.out, "Add-in interface version")) << run.out; // the run went on
}

// In the shell command "$0" is the host program and "$@" its options. The pipeline's own status
// would be that of `true`, so PIPESTATUS[0] fetches the host's, and it goes to standard error, the
// stream read here. Status 1 shows an orderly end: a process killed by SIGPIPE would be reported
// as 141, which is 128 + 13.
TEST(HostProgramTest, AClosedStandardOutputStopsThePrintingButNotTheExitProcedures) {
    const QTemporaryDir dir;
    const QString marker = dir.filePath("exits");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The path reaches the add-in through the environment, so the exit procedure can leave a trace
    // that does not depend on standard output.
    environment.insert("HALVEX_TEST_EXIT_MARKER", marker);
    process.setProcessEnvironment(environment);
    // The reader goes away at once, before the host prints anything.
    process.start("/bin/bash",
                  {"-c", "\"$0\" \"$@\" | true; echo \"status ${PIPESTATUS[0]}\" >&2",
                   QStringLiteral(HALVEX_HOST_PROGRAM), "--headless", "--no-default-addins",
                   "--load", testAddin("hostile"), "--print-menus", "--print-toolbars"});
    ASSERT_TRUE(process.waitForFinished(90000));
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_TRUE(contains(err, "standard output is closed")) << err;
    EXPECT_TRUE(contains(err, "status 1\n")) << err;
    QFile exits(marker);
    ASSERT_TRUE(exits.open(QIODevice::ReadOnly)) << "no exit procedure ran";
    // Comparing the whole file shows that the exit procedure ran exactly once.
    EXPECT_EQ(exits.readAll().toStdString(), "exit hostile\n");
}

TEST(HostProgramTest, LoadsTheAddinDirectory) {
    // Without options: the default directory, where this build puts the example add-ins.
    // With Free Pascal the build puts the wizard-written Pascal add-in beside them.
    const HostRun defaults = runHost({"--headless", "--print-addins"});
    EXPECT_EQ(defaults.status, 0) << defaults.err;
    // Empty when the build made no Pascal add-in, and its line is then left out of the expected
    // list. When present it stands between palette and tools, as the list follows the file names.
    const std::string pascal = HALVEX_PASCAL_TOOLS_ADDIN;
    EXPECT_EQ(defaults.out, "add-ins\n"
                            "  palette \"" +
                                kPaletteAddin.toStdString() + "\"\n" +
                                (pascal.empty() ? std::string()
                                                : "  pascaltools \"" + pascal +
                                                      "\"  pascal  client=\"Pascal Tools\"  "
                                                      "version=1\n") +
                                "  tools \"" + kToolsAddin.toStdString() + "\"\n");

    // --addin-dir instead: each library in order of file name; a broken one, or a link that
    // leads nowhere, is reported and the others load.
    const QTemporaryDir dir;
    // The name of the copy decides the add-in's name, and its path in the new directory is the one
    // printed.
    ASSERT_TRUE(QFile::copy(kToolsAddin, dir.filePath("libtools.so")));
    QFile broken(dir.filePath("libbroken.so"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("Not an add-in, and long enough to show it has no ELF header.\n");
    // Closing writes out the buffered text before the host opens the file.
    broken.close();
    // The first argument is the target and the second the link. The target is relative, so it is
    // looked up in the link's own directory, where no libgone.so exists.
    ASSERT_TRUE(QFile::link("libgone.so", dir.filePath("libdangling.so")));
    const HostRun chosen = runHost({"--headless", "--addin-dir", dir.path(), "--print-addins"});
    // A library that cannot be loaded from the directory fails the run, just as one named with
    // --load does.
    EXPECT_EQ(chosen.status, 1);
    // In order of file name, libbroken.so comes before libdangling.so and libtools.so, so its
    // message box must open the output.
    EXPECT_TRUE(chosen.out.starts_with("message box \"Halvex Add-in Host\" [error; OK]\n"
                                       "  Cannot load the add-in " +
                                       dir.filePath("libbroken.so").toStdString() +
                                       ": it is not a shared library (no ELF header)"))
        << chosen.out;
    EXPECT_TRUE(contains(chosen.out, "  Cannot load the add-in " +
                                         dir.filePath("libdangling.so").toStdString() +
                                         ": it is a symbolic link to libgone.so, which does not "
                                         "exist\n"))
        << chosen.out;
    // The loaded add-ins first, then the libraries refused, each with its reason.
    EXPECT_TRUE(chosen.out.ends_with(
        "  answered OK\n"
        "add-ins\n"
        "  tools \"" +
        dir.filePath("libtools.so").toStdString() +
        "\"\n"
        "  broken \"" +
        dir.filePath("libbroken.so").toStdString() +
        "\"  refused=\"it is not a shared library (no ELF header)\"\n"
        "  dangling \"" +
        dir.filePath("libdangling.so").toStdString() +
        "\"  refused=\"it is a symbolic link to libgone.so, which does not exist\"\n"))
        << chosen.out;
}

TEST(HostProgramTest, RefusesAddinsOthersCanChangeUnlessAllowed) {
    // An add-in directory every user can write to: any of them could put a library there.
    const QTemporaryDir dir;
    const QString open = dir.filePath("open");
    ASSERT_TRUE(QDir().mkpath(open));
    // Qt keeps permissions as hexadecimal digits for owner, current user, group and others, so
    // 0x7777 gives the mode 0777 seen in the message. Setting them explicitly matters because the
    // umask may have narrowed those of the new folder.
    ASSERT_TRUE(QFile::setPermissions(open, QFile::Permissions(0x7777)));
    ASSERT_TRUE(QFile::copy(kToolsAddin, open + "/libtools.so"));
    // The host prints the library's path as it was given but the folder's with symbolic links
    // resolved. The two differ when the temporary directory is reached through a link.
    const std::string folder = QDir(open).canonicalPath().toStdString();

    const HostRun refused = runHost({"--headless", "--addin-dir", open, "--print-addins"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "message box \"Halvex Add-in Host\" [error; OK]\n"
                           "  Cannot load the add-in " +
                               open.toStdString() +
                               "/libtools.so: others than its owner and root could change what "
                               "it runs: the folder " +
                               folder +
                               " is writable by every user (mode 0777).\n"
                               "  Start the host with --allow-writable-addins to load it all the "
                               "same.\n"
                               "  answered OK\n"
                               "add-ins\n"
                               "  tools \"" +
                               open.toStdString() +
                               "/libtools.so\"  refused=\"others than its owner and root could "
                               "change what it runs: the folder " +
                               folder + " is writable by every user (mode 0777)\"\n")
        << refused.out;

    // The same folder and library, with nothing changed but the option. The output is the plain
    // list without a message box, so the earlier refusal does not carry over to this run.
    const HostRun allowed =
        runHost({"--headless", "--allow-writable-addins", "--addin-dir", open, "--print-addins"});
    EXPECT_EQ(allowed.status, 0) << allowed.out << allowed.err;
    EXPECT_EQ(allowed.out, "add-ins\n  tools \"" + open.toStdString() + "/libtools.so\"\n");
}

TEST(HostProgramTest, ABareLibraryNameIsTheFileInTheCurrentDirectory) {
    // With the test add-ins on the library path, a bare name still means the current directory.
    const QString addins = QFileInfo(testAddin("probe")).absolutePath();
    const QTemporaryDir elsewhere;
    // Runs in an empty directory. The load must fail even though the loader's own search could
    // succeed.
    const HostRun missing =
        runHost({"--headless", "--no-default-addins", "--load", "libprobe.so", "--print-addins"},
                elsewhere.path(), {"LD_LIBRARY_PATH=" + addins});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(
        contains(missing.out, "Cannot load the add-in libprobe.so: the file does not exist"))
        << missing.out;
    EXPECT_TRUE(missing.out.ends_with(
        "add-ins\n  probe \"libprobe.so\"  refused=\"the file does not exist\"\n"))
        << missing.out;

    // Now the current directory holds the library, and no search path is added. The list shows the
    // name as it was typed, not an absolute path.
    const HostRun here = runHost(
        {"--headless", "--no-default-addins", "--load", "libprobe.so", "--print-addins"}, addins);
    EXPECT_EQ(here.status, 0) << here.out << here.err;
    EXPECT_EQ(here.out, "add-ins\n  probe \"libprobe.so\"\n");
}

TEST(HostProgramTest, ScreenshotIsAPictureOfTheWindow) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("host.png");
    // The picture is taken after the add-in is loaded, and a picture that cannot be written would
    // make the status 1.
    const HostRun run = runHeadless({"--load", kToolsAddin, "--screenshot", path});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage picture(path);
    // QImage is null when the file is missing or cannot be decoded, so this shows that a readable
    // picture was written.
    ASSERT_FALSE(picture.isNull());
    // Lower bounds only, because the exact size of a window can vary with fonts and style.
    EXPECT_GE(picture.width(), 400);
    EXPECT_GE(picture.height(), 200);
}

} // namespace

} // namespace hosttest
