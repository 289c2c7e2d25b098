// The command-line generator in-process, through its run function: the answers reader's
// refusals, the command line, and what lands on disk. The real program is run in
// GeneratorCliTest.cpp where the process itself matters.
#include "cli/CliRun.h"

#include "cli/AnswersJson.h"
#include "cli/AnswersReader.h"
#include "generator/CppAddin.h"
#include "generator/Generator.h"
#include "generator/PluginDescription.h"
#include "support/CaseNames.h"
#include "support/ToolsAddin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace halvex {
namespace {

// What one call of the generator leaves behind. Statuses the tests below expect: 0 for done, with
// or without warnings; 1 when a wizard check or the button editor refuses the answers; 2 for a bad
// command line, unreadable answers or a refused output folder; 3 when a file cannot be created.
struct CliResult {
    // Starts at a value no test expects, so a result that was never filled in cannot pass for a
    // success.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the generator with args in a fresh current directory, input as its standard input.
class CliRun : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test writes into the folder
    // the test program was started from. The old folder is noted before the change, because
    // TearDown has to find its way back.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    // Runs before dir_ is destroyed, so the process has left the temporary folder by the time
    // QTemporaryDir deletes it.
    void TearDown() override { QDir::setCurrent(previous); }

    // Calls runCli in this process, with memory streams in place of the three standard ones.
    // Relative file names resolve against the current directory that SetUp changed. That directory
    // belongs to the whole process, so two of these tests cannot run on parallel threads.
    static CliResult run(const std::vector<std::string> &args, const std::string &input = {}) {
        MemorySource in(input);
        std::ostringstream out, err;
        CliResult result;
        result.status = runCli(args, in, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // Puts "--answers -" in front of the extra arguments and hands the JSON over as standard
    // input: {"--dry-run"} becomes "--answers - --dry-run". The vector is taken by value because
    // it is changed here.
    static CliResult runAnswers(const std::string &json, std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), {"--answers", "-"});
        return run(extra, json);
    }

    // Reads without text translation, so the carriage returns the generator writes stay in the
    // result and take part in comparisons. A file that cannot be opened gives "<missing>", which
    // tells it apart from an empty one and reads well in a failure message.
    std::string file(const QString &name) const {
        QFile f(dir_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
    }
    // Names of the files directly in the folder, sorted so that they can be compared with a fixed
    // list. Hidden files count, so a leftover with a leading dot would be noticed; subfolders are
    // not listed and need a call with their own name.
    QStringList files(const QString &sub = {}) const {
        return QDir(dir_.filePath(sub)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // googletest builds a new fixture object for every test, so each starts in an empty folder of
    // its own.
    QTemporaryDir dir_;
    QString previous;
};

// The tools add-in, built field by field rather than through the JSON reader, so that a key
// mapped to the wrong field shows up as a difference in the files.
using testing::toolsAddin;

// The path comes from a build-time macro instead of the current directory, which the fixture has
// moved to a temporary folder.
std::string exampleAnswers(const char *name) {
    return std::string(HALVEX_EXAMPLES_DIR "/answers/") + name;
}

// The expected texts come from a description that starts at its defaults and gets just the two
// buttons and the menu, so a default the reader sets differently, in a field those texts use,
// shows up as a difference.
TEST_F(CliRun, LeftOutKeysTakeTheWizardsDefaults) {
    // Buttons without a position take their index; a button's toolbar and a menu's parent
    // default as the wizard's editors fill them.
    const CliResult r = runAnswers(R"({"buttons": [{"name": "btnA"}, {"name": "btnB", "hint": "B"}],
                                      "menus": [{"name": "mnuA", "caption": "A"}]})");
    ASSERT_EQ(r.status, 0) << r.err;
    // Standard output lists the written files, one per line and in the order of writing. No shared
    // unit appears, since createShared was left out.
    EXPECT_EQ(r.out, "ClientPlugin1.pas\nProject1.dpr\n");

    PluginDescription d;
    // The fields are toolbar, name, position and hint. btnA stands at index 0 and btnB at index 1,
    // and those indexes are the positions expected when the answers give none.
    d.lstButtons.push_back({"Standard Toolbar", "btnA", 0, ""});
    d.lstButtons.push_back({"Standard Toolbar", "btnB", 1, "B"});
    d.lstMenus.push_back(makeMenuDefinition("mnuA", "A", 0, "", ""));
    EXPECT_EQ(file("ClientPlugin1.pas"), buildUnitText(d));
    EXPECT_EQ(file("Project1.dpr"), buildProjectText(d));
    // The whole listing is compared, so a stray extra file fails the test as surely as a missing
    // one.
    EXPECT_EQ(files(), (QStringList{"ClientPlugin1.pas", "Project1.dpr"}));
}

TEST_F(CliRun, AnswersFileGivesTheSameFilesAsTheDescription) {
    // Uses the joined form --answers=FILE; the second run below passes the name as an argument of
    // its own, so both spellings are covered.
    const CliResult r = run({"--answers=" + exampleAnswers("tools-addin.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The shared unit comes last. The warning about two texts in one file and the case where the
    // shared unit fails both depend on this order.
    EXPECT_EQ(r.out, "ToolsAddin.pas\nToolsProject.dpr\nToolsShared.pas\n");
    const PluginDescription d = toolsAddin();
    EXPECT_EQ(file("ToolsAddin.pas"), buildUnitText(d));
    EXPECT_EQ(file("ToolsProject.dpr"), buildProjectText(d));
    EXPECT_EQ(file("ToolsShared.pas"), buildSharedUnitText(d));

    // The example of defaults has to produce the same unit as a description nobody touched. This
    // run shares the folder with the first, but its unit has a different name, so the files do not
    // mix.
    const CliResult empty = run({"--answers", exampleAnswers("defaults.json")});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(file("ClientPlugin1.pas"), buildUnitText(PluginDescription{}));
}

TEST_F(CliRun, DryRunStillRunsTheChecks) {
    // The menu has no caption, which stops a real run with status 1. A dry run has to stop there
    // too, and print none of the texts it would otherwise show.
    const CliResult r = runAnswers(R"({"menus": [{"name": "mnuA"}]})", {"--dry-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(CliRun, ByteOrderMarkIsSkipped) {
    // The first three bytes are the UTF-8 byte-order mark. A parser that saw them would refuse the
    // answers before reaching the brace.
    const CliResult r = runAnswers("\xEF\xBB\xBF{\n\"className\": \"TMarked\"}");
    ASSERT_EQ(r.status, 0) << r.err;
    // The search includes the carriage return, so it also pins the line ends of the generated
    // Pascal.
    EXPECT_NE(file("ClientPlugin1.pas").find("  TMarked = class\r\n"), std::string::npos);

    // Line and column still count from the first character after the mark.
    const CliResult bad = runAnswers("\xEF\xBB\xBF{\n\"className\" 1}");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "halvex-plugin-gen: <stdin>:2:13: malformed JSON: expected ':' after a "
                       "key\n");
}

TEST_F(CliRun, LongMenuTextIsCutOnACharacterBoundaryWithAWarning) {
    // 150 two-byte characters: 300 bytes, cut to the 127 characters that fit in 255 bytes.
    std::string caption;
    // Each character takes two bytes and the limit of 255 is odd, so byte 255 would be the first
    // half of the 128th character. The cut therefore falls back to 254 bytes, which is 127 whole
    // characters.
    for (int i = 0; i < 150; ++i)
        caption += "\xC3\xA9";
    const CliResult r =
        runAnswers(R"({"menus": [{"name": "mnuLong", "caption": ")" + caption + R"("}]})");
    ASSERT_EQ(r.status, 0) << r.err;
    // Cutting is a warning and not an error: the status stays 0 and the message gives both
    // lengths, 300 and 254, next to the limit.
    EXPECT_EQ(r.err, "halvex-plugin-gen: warning: <stdin>: menu menus[0] \"mnuLong\": caption is "
                     "300 bytes long, cut to 254 bytes (a menu text holds at most 255)\n");
    // The closing quote directly after the 254th byte shows that the text ends there, with no half
    // character left behind.
    EXPECT_NE(file("ClientPlugin1.pas").find("'" + caption.substr(0, 254) + "', mnuLongMenuClick"),
              std::string::npos);
}

TEST_F(CliRun, SharedUnitFailingLastKeepsUnitAndProject) {
    // In the default Simple style the page checks do not look at the shared unit's name, so the
    // empty name gets through them and fails later, when the file is to be created.
    const CliResult r = runAnswers(R"({"createShared": true, "sharedUnit": ""})");
    EXPECT_EQ(r.status, 3);
    // The name is empty, so the first line of the message ends right after the blank, and the
    // reason follows on the next line.
    EXPECT_EQ(r.err, "halvex-plugin-gen: Cannot create file \n  no file name was given\n");
    // A failure in the middle undoes nothing: the two files written before it stay on disk and are
    // listed on standard output.
    EXPECT_EQ(r.out, "ClientPlugin1.pas\nProject1.dpr\n");
    EXPECT_EQ(files(), (QStringList{"ClientPlugin1.pas", "Project1.dpr"}));
}

// A failed page check prints the wizard's own message and writes nothing.
struct CheckCase {
    // Names the case twice, in the test's own name through NamedBy and in failure output through
    // PrintTo. Labels within one table have to differ, because googletest refuses two tests of the
    // same name.
    const char *label;
    const char *answers;
    const char *message; // nullptr: the answers pass
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const CheckCase &c, std::ostream *os) {
    *os << c.label;
}

// A class of its own adds the parameter to the fixture, which leaves CliRun free for the plain
// TEST_F tests above and below.
class CliChecks : public CliRun, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CliChecks, StopWithTheWizardsMessage) {
    const CheckCase &c = GetParam();
    const CliResult r = runAnswers(c.answers);
    if (!c.message) {
        // A passing case checks the status alone, because warnings may still go to standard error
        // when the status is 0.
        EXPECT_EQ(r.status, 0) << r.err;
        return;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "halvex-plugin-gen: " + std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
    // The checks run before the first file is opened, so even the plug-in unit, which is written
    // first, must be absent.
    EXPECT_TRUE(files().isEmpty());
}

// Several cases hold two faults, to pin which is reported. With menus listed first in the JSON,
// the faulty button still wins. Of two faulty menus, menus[0] without a caption beats menus[1]
// without a name. In the last refusals an earlier button would fail the page check, for its empty
// toolbar or name, yet the message is about buttons[1], because the editor's refusal comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, CliChecks,
    ::testing::Values(
        CheckCase{"button without a name", R"({"buttons": [{"hint": "x"}]})",
                  "All Button's must have a name."},
        CheckCase{"button without a toolbar", R"({"buttons": [{"name": "b", "toolbar": ""}]})",
                  "All Buttons must belong to a toolbar."},
        CheckCase{"buttons checked before menus",
                  R"({"menus": [{"caption": "x"}], "buttons": [{"name": ""}]})",
                  "All Button's must have a name."},
        CheckCase{"first faulty menu wins", R"({"menus": [{"name": "a"}, {"caption": "b"}]})",
                  "All Menu's must have a caption."},
        CheckCase{"menu without a name", R"({"menus": [{"caption": "x"}]})",
                  "All Menu's must have a name."},
        CheckCase{"interactive, empty shared unit", R"({"style": "interactive", "sharedUnit": ""})",
                  "You must specify a shared unit filename."},
        CheckCase{"interactive, empty client class",
                  R"({"style": "interactive", "sharedClientClass": ""})",
                  "You must specify the Shared Client Class name."},
        CheckCase{"interactive, name support without a name",
                  R"({"style": "interactive", "supportsName": true, "pluginName": ""})",
                  "You must specify a Plugin Name."},
        CheckCase{"interactive, version 0",
                  R"({"style": "interactive", "supportsVersion": true, "version": 0})",
                  "Version must be greater than 0."},
        CheckCase{"interactive, version 0 unchecked", R"({"style": "interactive", "version": 0})",
                  nullptr},
        CheckCase{"interactive, empty server class passes",
                  R"({"style": "interactive", "sharedServerClass": ""})", nullptr},
        // The Simple walk never visits the Advanced page, so its fields are not checked.
        CheckCase{"simple skips the advanced checks",
                  R"({"sharedUnit": "", "supportsVersion": true, "version": 0})", nullptr},
        CheckCase{"empty unit file", R"({"unitFile": ""})", "Please select a valid file name."},
        // Names the button editor refuses, with its one message for every refusal, before the
        // page check: a name is refused when it is added.
        CheckCase{"button name differing only in case",
                  R"({"buttons": [{"name": "btnA"}, {"name": "btna"}]})",
                  "buttons[1].name \"btna\": A Button with the same name already exists"},
        CheckCase{"button name with a blank", R"({"buttons": [{"name": "btn A"}]})",
                  "buttons[0].name \"btn A\": A Button with the same name already exists"},
        CheckCase{"button named like a control of the form",
                  R"({"buttons": [{"name": "b", "toolbar": ""}, {"name": "edit1"}]})",
                  "buttons[1].name \"edit1\": A Button with the same name already exists"},
        CheckCase{"button name starting with a digit",
                  R"({"buttons": [{"name": ""}, {"name": "1st"}]})",
                  "buttons[1].name \"1st\": A Button with the same name already exists"},
        CheckCase{"button named btn", R"({"buttons": [{"name": "btn"}, {"name": "_b2"}]})",
                  nullptr}),
    testing::NamedBy<&CheckCase::label>{});

// Bad command lines and bad answers: status 2, a message that says what and where, and
// nothing written.
struct RefusedCase {
    const char *label;
    std::vector<std::string> args; // "--answers -" when empty; @DATA@ is the test data folder
    // A std::string and not a character pointer, since some inputs hold zero bytes that would
    // otherwise end them early.
    std::string input;
    const char *message; // all of standard error after the program name
};

void PrintTo(const RefusedCase &c, std::ostream *os) {
    *os << c.label;
}

// Used on the arguments and on the expected message, so the path in both is the one on this
// machine. It replaces the first mark it finds and returns a text without one unchanged.
std::string withData(std::string text) {
    // The 6 in the replacement is the length of the mark itself, so the two have to change
    // together.
    if (const auto at = text.find("@DATA@"); at != std::string::npos)
        text.replace(at, 6, HALVEX_CLI_DATA_DIR);
    return text;
}

class CliRefuses : public CliRun, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CliRefuses, WithStatusTwoAndWritesNothing) {
    const RefusedCase &c = GetParam();
    std::vector<std::string> args;
    for (const std::string &arg : c.args)
        args.push_back(withData(arg));
    // An empty list stands for the usual way in, answers from standard input. A truly empty
    // command line therefore cannot be written as a case here and has a test of its own.
    if (c.args.empty())
        args = {"--answers", "-"};
    const CliResult r = run(args, c.input);
    EXPECT_EQ(r.status, 2);
    // The whole of standard error is compared, so a second message after the first would fail the
    // case too.
    EXPECT_EQ(r.err, "halvex-plugin-gen: " + withData(c.message) + "\n");
    EXPECT_EQ(r.out, "");
    // When something was written after all, the names of the files are added to the failure
    // message.
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
}

// Six bytes: the little-endian mark FF FE, then "{" and "}" as two bytes each, low byte first. The
// length is given because the text holds zero bytes, and a constructor without it would stop at
// the first of them.
const std::string kUtf16 = std::string("\xFF\xFE{\0}\0", 6);

// These are refused for the command line or for a file that cannot be read, not for what the
// answers say. Options are not matched by abbreviation, so "--answer" is unknown, while "-a" is
// the short form of "--answers" and counts as giving it a second time. A lone "--" is accepted as
// a separator but leaves no answers to work with.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CliRefuses,
    ::testing::Values(
        RefusedCase{"missing answers file",
                    {"--answers", "no-such-answers.json"},
                    "",
                    "cannot read answers file no-such-answers.json: No such file or directory"},
        RefusedCase{"a folder as answers file",
                    {"--answers", "@DATA@"},
                    "",
                    "cannot read answers file @DATA@: Is a directory"},
        RefusedCase{
            "unknown option", {"--answer", "x.json"}, "", "unknown option '--answer' (see --help)"},
        RefusedCase{"unknown short option", {"-x"}, "", "unknown option '-x' (see --help)"},
        RefusedCase{"answers without a file",
                    {"--answers"},
                    "",
                    "option '--answers' needs a file name (or - for standard input)"},
        RefusedCase{"empty answers file name",
                    {"--answers", ""},
                    "",
                    "option '--answers' needs a file name (or - for standard input)"},
        RefusedCase{"answers given twice",
                    {"--answers", "-", "-a", "x.json"},
                    "",
                    "option '--answers' given twice"},
        RefusedCase{"output folder without a name",
                    {"--answers", "-", "--output-dir"},
                    "",
                    "option '--output-dir' needs a folder name"},
        RefusedCase{"stray argument",
                    {"answers.json"},
                    "",
                    "unexpected argument 'answers.json' (answers are read with --answers FILE)"},
        RefusedCase{"value for a switch",
                    {"--answers", "-", "--dry-run=yes"},
                    "",
                    "unexpected value after '--dry-run'"},
        RefusedCase{"dry run without answers", {"--dry-run"}, "", "--dry-run needs --answers FILE"},
        RefusedCase{"output folder without answers",
                    {"--output-dir", "."},
                    "",
                    "--output-dir needs --answers FILE"},
        RefusedCase{
            "only a separator", {"--"}, "", "no answers given; try --answers FILE, or --help"},
        RefusedCase{"defaults with answers",
                    {"--print-defaults", "--answers", "-"},
                    "{}",
                    "--print-defaults takes no other option"}),
    testing::NamedBy<&RefusedCase::label>{});

// Syntax errors carry a line and column, which point at the first character that does not fit. In
// {"className": "T",} the comma is column 18, so the missing key is reported at 19, where the
// brace stands. Input that ends early is reported one column past its last character. Wrong
// encodings and a top level that is not an object concern the answers as a whole and get no
// position.
INSTANTIATE_TEST_SUITE_P(
    Json, CliRefuses,
    ::testing::Values(
        RefusedCase{"malformed file",
                    {"--answers", "@DATA@/malformed.json"},
                    "",
                    "@DATA@/malformed.json:4:3: malformed JSON: expected ',' or '}' after a value"},
        RefusedCase{"missing key after a comma",
                    {},
                    R"({"className": "T",})",
                    "<stdin>:1:19: malformed JSON: expected a key in double quotes"},
        RefusedCase{"cut short",
                    {},
                    "{\n  \"menus\": [\n    {\"name\": \"a\"",
                    "<stdin>:3:17: malformed JSON: expected ',' or '}' after a value, found the "
                    "end of the answers"},
        RefusedCase{"empty input",
                    {},
                    "",
                    "<stdin>:1:1: malformed JSON: no answers, the input "
                    "is empty"},
        RefusedCase{"more after the answers",
                    {},
                    "{} {}",
                    "<stdin>:1:4: malformed JSON: more after the end of the answers"},
        RefusedCase{
            "not an object", {}, "[1]", "<stdin>: the answers must be a JSON object, got an array"},
        RefusedCase{"a single value",
                    {},
                    "\"x\"",
                    "<stdin>: the answers must be a JSON object, got a single value"},
        RefusedCase{"not UTF-8",
                    {},
                    "{\"className\": \"T\xE9\"}",
                    "<stdin>:1:17: malformed JSON: bytes that are not UTF-8"},
        RefusedCase{"zero byte inside",
                    {},
                    std::string("{\"style\"\0: 1}", 13),
                    "<stdin>:1:9: malformed JSON: a zero byte"},
        RefusedCase{"zero byte after the answers",
                    {},
                    std::string("{}\0\0", 4),
                    "<stdin>:1:3: malformed JSON: a zero byte after the end of the answers"},
        RefusedCase{"columns count characters",
                    {},
                    "{\"className\": \"\xC3\x84\" 1}",
                    "<stdin>:1:19: malformed JSON: expected ',' or '}' after a value"},
        RefusedCase{"raw control character in a string",
                    {},
                    "{\"className\": \"T\tX\"}",
                    "<stdin>:1:17: malformed JSON: control character U+0009 inside a string "
                    "(write it as \\u0009)"},
        RefusedCase{"lone high surrogate",
                    {},
                    R"({"pluginName": "a\ud800b"})",
                    "<stdin>:1:18: malformed JSON: half of a UTF-16 surrogate pair without the "
                    "other half"},
        RefusedCase{"UTF-16 with a byte-order mark",
                    {},
                    kUtf16,
                    "<stdin>: the answers are UTF-16 (little-endian), not UTF-8; save them as "
                    "UTF-8"},
        RefusedCase{"UTF-16 without a mark",
                    {},
                    std::string("{\0\"\0", 4),
                    "<stdin>: the answers are UTF-16 (little-endian), not UTF-8; save them as "
                    "UTF-8"}),
    testing::NamedBy<&RefusedCase::label>{});

INSTANTIATE_TEST_SUITE_P(
    Answers, CliRefuses,
    ::testing::Values(
        RefusedCase{"unknown key in a file",
                    {"--answers", "@DATA@/unknown-key.json"},
                    "",
                    "@DATA@/unknown-key.json: unknown key \"menus[1].captoin\" (expected one of: "
                    "name, caption, position, hint, parent)"},
        RefusedCase{"unknown top-level key",
                    {},
                    R"({"classname": "TX"})",
                    "<stdin>: unknown key \"classname\" (expected one of: style, buttons, menus, "
                    "sharedUnit, createShared, sharedClientClass, sharedServerClass, "
                    "supportsName, pluginName, supportsVersion, version, className, unitFile, "
                    "projectFile)"},
        RefusedCase{"unknown key shown escaped",
                    {},
                    R"({"\u001b[2J": 1})",
                    "<stdin>: unknown key \"\\u001B[2J\" (expected one of: style, buttons, menus, "
                    "sharedUnit, createShared, sharedClientClass, sharedServerClass, "
                    "supportsName, pluginName, supportsVersion, version, className, unitFile, "
                    "projectFile)"},
        RefusedCase{"duplicate top-level key",
                    {},
                    R"({"className": "TA", "className": "TB"})",
                    "<stdin>: duplicate key \"className\""},
        RefusedCase{"duplicate key in a menu",
                    {},
                    R"({"menus": [{"name": "a", "name": "b"}]})",
                    "<stdin>: duplicate key \"menus[0].name\""},
        RefusedCase{"string wanted",
                    {},
                    R"({"className": 5})",
                    "<stdin>: className: expected a string, got a number"},
        RefusedCase{"boolean wanted",
                    {},
                    R"({"createShared": "yes"})",
                    "<stdin>: createShared: expected true or false, got a string"},
        RefusedCase{"array wanted",
                    {},
                    R"({"menus": {}})",
                    "<stdin>: menus: expected an array, got an object"},
        RefusedCase{"object wanted",
                    {},
                    R"({"buttons": ["btnA"]})",
                    "<stdin>: buttons[0]: expected an object, got a string"},
        RefusedCase{"nesting stops at the first level too deep",
                    {},
                    R"({"menus": [{"name": [[[[[[[[[[]]]]]]]]]]}]})",
                    "<stdin>: menus[0].name: expected a string, got an array"},
        RefusedCase{"null is not a string",
                    {},
                    R"({"menus": [{"hint": null}]})",
                    "<stdin>: menus[0].hint: expected a string, got null"},
        RefusedCase{"position as a string",
                    {},
                    R"({"buttons": [{"position": "3"}]})",
                    "<stdin>: buttons[0].position: expected an integer, got a string"},
        RefusedCase{"position with a fraction",
                    {},
                    R"({"menus": [{"position": 1.5}]})",
                    "<stdin>: menus[0].position: expected an integer, got 1.5"},
        RefusedCase{"position above the range",
                    {},
                    R"({"buttons": [{"position": 2147483648}]})",
                    "<stdin>: buttons[0].position: 2147483648 is outside the 32-bit integer "
                    "range"},
        RefusedCase{"position below the range",
                    {},
                    R"({"menus": [{"position": -2147483649}]})",
                    "<stdin>: menus[0].position: -2147483649 is outside the 32-bit integer "
                    "range"},
        RefusedCase{"huge exponent",
                    {},
                    R"({"menus": [{"position": 1e400}]})",
                    "<stdin>:1:25: malformed JSON: a number too large"},
        RefusedCase{"large exponent",
                    {},
                    R"({"menus": [{"position": 1e300}]})",
                    "<stdin>: menus[0].position: 1e300 is outside the 32-bit integer range"},
        RefusedCase{"whole number written with an exponent",
                    {},
                    R"({"version": 3.5e1})",
                    "<stdin>: version: 3.5e1 is outside 0 to 30"},
        RefusedCase{"version above the range",
                    {},
                    R"({"version": 31})",
                    "<stdin>: version: 31 is outside 0 to 30"},
        RefusedCase{"negative version",
                    {},
                    R"({"version": -1})",
                    "<stdin>: version: -1 is outside 0 to 30"},
        RefusedCase{"unknown style",
                    {},
                    R"({"style": "Interactive"})",
                    "<stdin>: style: unknown value \"Interactive\" (expected \"simple\" or "
                    "\"interactive\")"},
        RefusedCase{"zero character in a text",
                    {},
                    R"({"menus": [{"name": "a\u0000b"}]})",
                    "<stdin>: menus[0].name: contains a zero character"},
        RefusedCase{"lone low surrogate",
                    {},
                    R"({"menus": [{"hint": "\udc00"}]})",
                    "<stdin>: menus[0].hint: half of a UTF-16 surrogate pair (U+DC00) without "
                    "the other half"},
        RefusedCase{"line feed in a file name",
                    {},
                    R"({"unitFile": "a\nb.pas"})",
                    "<stdin>: unitFile: contains the control character U+000A, which a file "
                    "name may not"},
        RefusedCase{"escape character in the shared unit",
                    {},
                    R"({"sharedUnit": "\u001b[1m.pas"})",
                    "<stdin>: sharedUnit: contains the control character U+001B, which a file "
                    "name may not"},
        RefusedCase{"C1 control in the project file",
                    {},
                    "{\"projectFile\": \"a\xC2\x85.dpr\"}",
                    "<stdin>: projectFile: contains the control character U+0085, which a file "
                    "name may not"}),
    testing::NamedBy<&RefusedCase::label>{});

// Lines and columns are counted as the input goes by in pieces; a piece boundary inside a
// line or a character must not move them.
TEST_F(CliRun, ErrorPositionsSurviveReadingInSmallPieces) {
    const std::string input = "{\n  \"className\": \"\xC3\x84\xC3\x84\xC3\x84\",\n"
                              "  \"unitFile\": \"\xE2\x82\xAC.pas\" ]\n}";
    // Pieces of one byte split every multi-byte character, the next sizes put the boundaries
    // elsewhere, and npos hands over the whole input at once as the reference.
    for (std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::string_view::npos}) {
        // Built here and not through run, which offers no way to set the piece size.
        MemorySource source(input, piece);
        std::ostringstream out, err;
        EXPECT_EQ(runCli({"--answers", "-"}, source, out, err), 2);
        EXPECT_EQ(err.str(), "halvex-plugin-gen: <stdin>:3:23: malformed JSON: expected ',' or "
                             "'}' after a value\n")
            << "pieces of " << piece;
    }
}

// Needs no temporary folder, since it calls the reader and the text builders directly and writes
// nothing.
TEST(AnswersJson, RoundTripsEveryField) {
    PluginDescription d = toolsAddin();
    // A tab, a quote and a backslash have to be escaped in JSON and read back, and the last
    // character takes two bytes in UTF-8.
    d.edtPluginName = "Tab\there, quote \" and backslash \\ and \xC3\xA9";
    std::vector<std::string> warnings;
    const PluginDescription back = parseAnswers(answersJson(d), "round trip", warnings);
    // A warning would mean that the reader changed or objected to something that answersJson had
    // written itself.
    EXPECT_TRUE(warnings.empty());
    // The generated texts are compared first, which catches a field that answersJson leaves out
    // but a file shows. The JSON comparison at the end catches a field that is written out but
    // read back wrongly, even if none of the three texts uses it.
    EXPECT_EQ(buildUnitText(back), buildUnitText(d));
    EXPECT_EQ(buildSharedUnitText(back), buildSharedUnitText(d));
    EXPECT_EQ(buildProjectText(back), buildProjectText(d));
    EXPECT_EQ(answersJson(back), answersJson(d));
}

TEST_F(CliRun, NoArgumentsAtAllSayHowToStart) {
    // The table of refused command lines cannot hold this case, because an empty list there means
    // "--answers -".
    const CliResult r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "halvex-plugin-gen: no answers given; try --answers FILE, or --help\n");
}

TEST_F(CliRun, InputOverTheCapIsRefusedWithTheCap) {
    // The answers themselves are complete; what follows them is only blanks.
    const std::string input = "{}" + std::string(64 * 1024 * 1024, ' ');
    const CliResult r = runAnswers(input);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "halvex-plugin-gen: <stdin>: the answers are larger than 64 MiB "
                     "(67108864 bytes), the most this program reads\n");
    // Checked before the second run, which succeeds and leaves its files in the same folder.
    EXPECT_TRUE(files().isEmpty());
    // Exactly at the cap they are read.
    EXPECT_EQ(runAnswers(input.substr(0, 64 * 1024 * 1024)).status, 0);
}

TEST_F(CliRun, CannotCreateFileGivesTheReasonOnTheNextLine) {
    // The folder "missing" does not exist and the generator does not create it, so opening the
    // project file fails with the system's own reason.
    const CliResult r = runAnswers(R"({"projectFile": "missing/Project1.dpr"})");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "halvex-plugin-gen: Cannot create file missing/Project1.dpr\n"
                     "  No such file or directory\n");
    // The plug-in unit goes first and was already written, so it is reported and stays; the
    // project that failed is not listed.
    EXPECT_EQ(r.out, "ClientPlugin1.pas\n");
    EXPECT_EQ(files(), QStringList{"ClientPlugin1.pas"});
}

TEST_F(CliRun, SameFileForTwoTextsWarnsAndTheLaterWins) {
    // The two names are spelled differently, with and without "./", but lead to the same file. The
    // warning has to come from where they lead and not from comparing the texts.
    const CliResult project = runAnswers(R"({"projectFile": "./ClientPlugin1.pas"})");
    EXPECT_EQ(project.status, 0);
    EXPECT_EQ(project.err,
              "halvex-plugin-gen: warning: the library project and the plug-in unit both go to "
              "./ClientPlugin1.pas; the library project, written later, is what it keeps\n");
    // The project text is built from the project's file name, so the expected description needs
    // the same spelling as the answers.
    PluginDescription d;
    d.edtProjName = "./ClientPlugin1.pas";
    EXPECT_EQ(file("ClientPlugin1.pas"), buildProjectText(d));

    // Runs in the same folder as the first half, so the file exists already; the unit overwrites
    // it and the shared unit then overwrites the unit.
    const CliResult shared =
        runAnswers(R"({"createShared": true, "sharedUnit": "ClientPlugin1.pas"})");
    EXPECT_EQ(shared.status, 0);
    EXPECT_EQ(shared.err,
              "halvex-plugin-gen: warning: the shared unit and the plug-in unit both go to "
              "ClientPlugin1.pas; the shared unit, written later, is what it keeps\n");
}

// --output-dir: the names resolve inside the folder, and a name that would lead out of it is
// refused before anything is written.
TEST_F(CliRun, OutputDirHoldsEveryFile) {
    // The subfolder has to exist beforehand, because the generator opens files inside folders but
    // does not make the folders.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("out/sub"));
    const CliResult r = runAnswers(
        R"({"createShared": true, "unitFile": "sub/../A.pas", "projectFile": "sub/B.dpr",
            "sharedUnit": "./C.pas"})",
        {"--output-dir", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Names are printed as the folder and the given name joined, without tidying away "sub/.." or
    // "./".
    EXPECT_EQ(r.out, "out/sub/../A.pas\nout/sub/B.dpr\nout/./C.pas\n");
    // The ".." in the unit's name leaves "sub" but stays within "out", so it is allowed, and the
    // file ends up directly in "out".
    EXPECT_EQ(files("out"), (QStringList{"A.pas", "C.pas"}));
    EXPECT_EQ(files("out/sub"), QStringList{"B.dpr"});
    // The texts still come from the names as given.
    EXPECT_NE(file("out/sub/B.dpr").find("  A in 'A.pas';\r\n"), std::string::npos);
}

// The wizard's browse gives absolute names: those that lie inside the folder are taken as they
// are, also by a way through a link to it.
TEST_F(CliRun, OutputDirTakesAbsoluteNamesInsideIt) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("out/sub"));
    // The target is relative and resolves from the folder the link lies in, so "link" and "out"
    // are two ways to the same folder.
    ASSERT_EQ(::symlink("out", dir_.filePath("link").toLocal8Bit().constData()), 0);
    const std::string out = dir_.filePath("out").toStdString();
    const std::string link = dir_.filePath("link").toStdString();
    // The unit goes in by the folder's real path and the project by the link, then down into "sub"
    // and back up, so both files land directly in "out".
    const CliResult r = runAnswers(R"({"unitFile": ")" + out + R"(/A.pas", "projectFile": ")" +
                                       link + R"(/sub/../B.dpr"})",
                                   {"--output-dir", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    // An absolute name is used as it stands: the output folder is not put in front of it, and the
    // link is not replaced by its target in the listing.
    EXPECT_EQ(r.out, out + "/A.pas\n" + link + "/sub/../B.dpr\n");
    EXPECT_EQ(files("out"), (QStringList{"A.pas", "B.dpr"}));
    // This name starts with the folder's full path and still leaves it through "..". Comparing the
    // beginning of the two texts would let it through.
    EXPECT_EQ(runAnswers(R"({"unitFile": ")" + out + R"(/../A.pas"})", {"--output-dir", "out"}).err,
              "halvex-plugin-gen: unitFile \"" + out +
                  "/../A.pas\" leads outside the output folder out\n");
}

// Answers with one name that leads out of the output folder, and the message that names the key
// and the folder.
struct EscapeCase {
    const char *label;
    const char *answers;
    const char *message;
};

void PrintTo(const EscapeCase &c, std::ostream *os) {
    *os << c.label;
}

class CliOutputDirRefuses : public CliRun, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(CliOutputDirRefuses, NamesLeadingOutside) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("out"));
    // "out/up" leads back to the temporary folder itself, so a name through it leaves "out"
    // without containing "..".
    ASSERT_EQ(::symlink("..", dir_.filePath("out/up").toLocal8Bit().constData()), 0);
    // The target does not exist yet. Opening the link for writing would follow it and create the
    // file beside "out".
    ASSERT_EQ(
        ::symlink("../elsewhere.pas", dir_.filePath("out/link.pas").toLocal8Bit().constData()), 0);
    const CliResult r = runAnswers(GetParam().answers, {"--output-dir", "out"});
    // The same status as a bad command line, not the 3 of a file that cannot be created: the
    // refusal comes before anything is opened.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "halvex-plugin-gen: " + std::string(GetParam().message) + "\n");
    EXPECT_EQ(r.out, "");
    // Lists the folder around "out", which is where the names that escape by one level would have
    // put their files.
    EXPECT_TRUE(files().isEmpty());
    // The file that writing through the link would have made.
    EXPECT_FALSE(QFile::exists(dir_.filePath("elsewhere.pas")));
}

// The names that climb out do so by different routes: absolute, directly upwards, down into "a"
// first and then up twice, or through one of the two links made in the test. "a" does not exist,
// so that name has to be judged without the folder being there. The shared unit needs createShared
// here, since its name is not checked otherwise.
INSTANTIATE_TEST_SUITE_P(
    Names, CliOutputDirRefuses,
    ::testing::Values(EscapeCase{"absolute name", R"({"unitFile": "/tmp/x.pas"})",
                                 "unitFile \"/tmp/x.pas\" leads outside the output folder out"},
                      EscapeCase{"parent folder", R"({"projectFile": "../../x.dpr"})",
                                 "projectFile \"../../x.dpr\" leads outside the output folder out"},
                      EscapeCase{
                          "back out through a subfolder", R"({"projectFile": "a/../../x.dpr"})",
                          "projectFile \"a/../../x.dpr\" leads outside the output folder out"},
                      EscapeCase{"shared unit, only when written",
                                 R"({"createShared": true, "sharedUnit": "../x.pas"})",
                                 "sharedUnit \"../x.pas\" leads outside the output folder out"},
                      EscapeCase{"a folder link that points out", R"({"unitFile": "up/x.pas"})",
                                 "unitFile \"up/x.pas\" leads outside the output folder out"},
                      EscapeCase{"a file link that points out", R"({"unitFile": "link.pas"})",
                                 "unitFile \"link.pas\" leads outside the output folder out"}),
    testing::NamedBy<&EscapeCase::label>{});

TEST_F(CliRun, OutputDirMustBeAFolder) {
    // A missing output folder is refused and not created, with status 2. A missing folder inside a
    // file name, in contrast, is found at writing time and gives 3.
    const CliResult r = runAnswers("{}", {"--output-dir", "no-such-folder"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "halvex-plugin-gen: output folder no-such-folder: No such file or "
                     "directory\n");
    // A shared unit that is not written is not checked.
    EXPECT_EQ(runAnswers(R"({"sharedUnit": "../x.pas"})", {"--output-dir", "."}).status, 0);
}

// A dry run stops and warns where the real run would, only writing nothing: the same status
// and the same messages, run against the same folder.
struct ForecastCase {
    // Names the case in the test list and in failure output.
    const char *label;
    // A std::string because one case joins its JSON at run time from 300 repeated letters.
    std::string answers;
    // The status of the real run; the dry run is compared with the real one and not with this
    // number.
    int status;
};

void PrintTo(const ForecastCase &c, std::ostream *os) {
    *os << c.label;
}

class CliDryRun : public CliRun, public ::testing::WithParamInterface<ForecastCase> {};

TEST_P(CliDryRun, ForecastsTheRealRun) {
    const ForecastCase &c = GetParam();
    // Present in all cases, though one alone uses it: a shared unit named "folder" cannot be
    // opened as a file.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    // The dry run goes first, while the folder is still untouched. After a real run it would find
    // the files already there and no longer forecast the same situation.
    const CliResult dry = runAnswers(c.answers, {"--dry-run"});
    EXPECT_EQ(files(), QStringList{}) << "the dry run wrote";
    const CliResult real = runAnswers(c.answers);
    EXPECT_EQ(real.status, c.status) << real.err;
    EXPECT_EQ(dry.status, real.status);
    // Standard output is left out of the comparison, because a dry run prints the texts there and
    // a real run prints the names of the files.
    EXPECT_EQ(dry.err, real.err);
    // Two silent runs would agree trivially, so every case has to produce an error or a warning.
    EXPECT_NE(real.err, "") << "a case that says nothing forecasts nothing";
}

// The cases cover status 3 for files that cannot be opened, status 1 for a refused button name and
// status 0 with a warning. The hint of 300 one-byte letters is over the 255 bytes a menu text
// holds, so it belongs to the last kind.
INSTANTIATE_TEST_SUITE_P(
    Table, CliDryRun,
    ::testing::Values(
        ForecastCase{"empty project file name", R"({"projectFile": ""})", 3},
        ForecastCase{"project in a missing folder", R"({"projectFile": "missing/P.dpr"})", 3},
        ForecastCase{"shared unit named like a folder",
                     R"({"createShared": true, "sharedUnit": "folder"})", 3},
        ForecastCase{"unit and project of the same name", R"({"projectFile": "ClientPlugin1.pas"})",
                     0},
        ForecastCase{"a name fpc cannot compile", R"({"className": "T"})", 0},
        ForecastCase{"a button name the editor refuses", R"({"buttons": [{"name": "od"}]})", 1},
        ForecastCase{"a menu text cut to its field",
                     R"({"menus": [{"name": "m", "caption": "c", "hint": ")" +
                         std::string(300, 'h') + R"("}]})",
                     0}),
    testing::NamedBy<&ForecastCase::label>{});

// Answers the checks pass but Free Pascal would not compile: written all the same, with a
// warning for each that names the answer, says why, and which file will not compile.
struct WarningCase {
    // The struct serves two tables, one for Pascal and one for C++, each with its own test class.
    const char *label;
    const char *answers;
    // Listed in the order they are printed. An empty list means that standard error must stay
    // empty.
    std::vector<std::string> warnings; // after "halvex-plugin-gen: warning: "
};

void PrintTo(const WarningCase &c, std::ostream *os) {
    *os << c.label;
}

class CliNameWarnings : public CliRun, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(CliNameWarnings, WriteTheFilesAndSayWhy) {
    const WarningCase &c = GetParam();
    const CliResult r = runAnswers(c.answers);
    EXPECT_EQ(r.status, 0) << r.err;
    // Joins all expected warnings into one text, so a missing, an extra or a misplaced warning
    // each makes the comparison fail.
    std::string expected;
    for (const std::string &warning : c.warnings)
        expected += "halvex-plugin-gen: warning: " + warning + "\n";
    EXPECT_EQ(r.err, expected);
    // A warning does not hold anything back: the files are written even though one of them will
    // not compile.
    EXPECT_FALSE(files().isEmpty());
}

// Pascal ignores case, so "MNUA" clashes with "mnuA" and "Library" is the reserved word. Menus and
// buttons share one set of names, and the later of two equal names is the one reported. Some names
// are derived first: the class "T" without its first character leaves an empty variable name, and
// "my-addin.pas" without its ending gives the unit name. Each warning lists the files that use the
// name, so a bad unit name also counts against the project.
INSTANTIATE_TEST_SUITE_P(
    Table, CliNameWarnings,
    ::testing::Values(
        WarningCase{"tools add-in",
                    R"({"style": "interactive", "createShared": true,
            "menus": [{"name": "mnuTools", "caption": "Tools"},
                      {"name": "mnuRun", "caption": "Run", "parent": "mnuTools"}],
            "buttons": [{"name": "btnRun", "hint": "Run the tool"}]})",
                    {}},
        WarningCase{
            "empty class name",
            R"({"className": ""})",
            {R"(className "" is not a Pascal identifier; the plug-in unit will not compile)"}},
        WarningCase{"one-character class name",
                    R"({"className": "T"})",
                    {R"(className "T" gives the instance variable (the class name less its first )"
                     R"(character) "", which is not a Pascal identifier; the plug-in unit will )"
                     R"(not compile)"}},
        WarningCase{
            "menu names",
            R"({"menus": [{"name": "mnuA", "caption": "A"}, {"name": "mnu B", "caption": "B"},
                                  {"name": "MNUA", "caption": "C"}, {"name": "end", "caption": "D"}],
                        "buttons": [{"name": "mnuA"}]})",
            {R"(menus[1].name "mnu B" is not a Pascal identifier; the plug-in unit will )"
             R"(not compile)",
             R"(menus[2].name "MNUA" is also the name of menus[0]; the plug-in unit will )"
             R"(not compile)",
             R"(menus[3].name "end" is a word Pascal reserves; the plug-in unit will not )"
             R"(compile)",
             R"(buttons[0].name "mnuA" is also the name of menus[0]; the plug-in unit )"
             R"(will not compile)"}},
        WarningCase{"unit and project file names",
                    R"({"unitFile": "my-addin.pas", "projectFile": "Library.dpr"})",
                    {R"(unitFile "my-addin.pas" gives the unit name "my-addin", which is not a )"
                     R"(Pascal identifier; the plug-in unit and the library project will not )"
                     R"(compile)",
                     R"(projectFile "Library.dpr" gives the project name "Library", which is a )"
                     R"(word Pascal reserves; the library project will not compile)"}},
        WarningCase{"shared names, by the files that read them",
                    R"({"style": "interactive", "createShared": true, "sharedUnit": "a b.pas",
                        "sharedServerClass": ""})",
                    {R"(sharedUnit "a b.pas" gives the unit name "a b", which is not a Pascal )"
                     R"(identifier; the plug-in unit and the shared unit will not compile)",
                     R"(sharedServerClass "" is not a Pascal identifier; the plug-in unit and the )"
                     R"(shared unit will not compile)"}},
        WarningCase{"shared names unread in the Simple style",
                    R"({"sharedUnit": "a b.pas", "sharedClientClass": "T X"})",
                    {}},
        WarningCase{"apostrophes in quoted texts",
                    R"({"style": "interactive", "supportsName": true, "pluginName": "Bob's",
                        "menus": [{"name": "m", "caption": "Don't", "hint": "ok"}],
                        "buttons": [{"name": "b", "toolbar": "Bob's Bar"}]})",
                    {R"(pluginName "Bob's" holds an apostrophe, which ends the Pascal string it )"
                     R"(stands in; the plug-in unit will not compile)",
                     R"(menus[0].caption "Don't" holds an apostrophe, which ends the Pascal )"
                     R"(string it stands in; the plug-in unit will not compile)",
                     R"(buttons[0].toolbar "Bob's Bar" holds an apostrophe, which ends the )"
                     R"(Pascal string it stands in; the plug-in unit will not compile)"}}),
    testing::NamedBy<&WarningCase::label>{});

// --language cpp: the same answers through the same checks, written as a C++ add-in.
TEST_F(CliRun, LanguageCppWritesTheSourceAndItsProject) {
    // "src" is for the second run below, whose source goes into a subfolder that the generator
    // would not create.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("out/src"));
    const CliResult r = run({"--answers", exampleAnswers("tools-addin.json"), "--language", "cpp",
                             "--output-dir", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The same answers ask for a shared unit, and with C++ none is written and no warning is given
    // about it.
    EXPECT_EQ(r.err, "");
    // No shared unit: a C++ add-in gives its name and version itself.
    EXPECT_EQ(r.out, "out/ToolsAddin.cpp\nout/CMakeLists.txt\n");
    EXPECT_EQ(files("out"), (QStringList{"CMakeLists.txt", "ToolsAddin.cpp"}));
    EXPECT_EQ(file("out/ToolsAddin.cpp"), buildCppSourceText(toolsAddin()));
    // The second argument is the source's path as seen from the project's folder, so the output
    // folder is not part of it.
    EXPECT_EQ(file("out/CMakeLists.txt"), buildCppProjectText(toolsAddin(), "ToolsAddin.cpp"));

    // The project names the source from its own folder.
    const CliResult apart = runAnswers(R"({"unitFile": "src/Mine.pas", "projectFile": "Mine.dpr"})",
                                       {"--language", "cpp", "--output-dir", "out"});
    ASSERT_EQ(apart.status, 0) << apart.err;
    EXPECT_EQ(apart.out, "out/src/Mine.cpp\nout/CMakeLists.txt\n");
    EXPECT_NE(file("out/CMakeLists.txt").find("halvex_add_addin(Mine src/Mine.cpp)\n"),
              std::string::npos);
}

TEST_F(CliRun, LanguagePascalIsTheDefault) {
    const std::string answers = exampleAnswers("tools-addin.json");
    // Run without the option first, to have the texts to compare with.
    ASSERT_EQ(run({"--answers", answers}).status, 0);
    // Kept in memory, because the files are removed before the second run.
    const std::string unit = file("ToolsAddin.pas"), project = file("ToolsProject.dpr");
    // With the first run's files gone, the comparisons below cannot succeed on leftovers. The
    // shared unit is not removed, and its text is not compared either.
    ASSERT_TRUE(QDir().remove("ToolsAddin.pas") && QDir().remove("ToolsProject.dpr"));
    const CliResult r = run({"--answers", answers, "--language", "pascal"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ToolsAddin.pas\nToolsProject.dpr\nToolsShared.pas\n");
    EXPECT_EQ(file("ToolsAddin.pas"), unit);
    EXPECT_EQ(file("ToolsProject.dpr"), project);
}

// The checks and their statuses are the wizard's, whatever the language.
TEST_F(CliRun, LanguageCppStopsAtTheSameChecks) {
    // A menu without a caption, as in the Pascal cases: the check comes before the language makes
    // a difference, so the status and the wording are the same.
    const CliResult r = runAnswers(R"({"menus": [{"name": "mnuA"}]})", {"--language", "cpp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "halvex-plugin-gen: All Menu's must have a caption.\n");
    EXPECT_TRUE(files().isEmpty());
    // Uses default answers throughout, so the default unit name shows up with its ending changed
    // to .cpp. The headers searched for stand in front of the texts that a dry run prints.
    const CliResult dry = runAnswers("{}", {"--language", "cpp", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("==> add-in source, would be written to ClientPlugin1.cpp <==\n"),
              std::string::npos);
    EXPECT_NE(dry.out.find("==> CMake project, would be written to CMakeLists.txt <==\n"),
              std::string::npos);
    EXPECT_TRUE(files().isEmpty());
}

// The last case shows how a name is changed before it is checked: "../x.dpr" keeps its folder,
// takes the file name CMakeLists.txt, and is then found to lie outside. The message shows the
// changed name but the key as it stands in the answers.
INSTANTIATE_TEST_SUITE_P(
    Language, CliRefuses,
    ::testing::Values(
        RefusedCase{"Unknown",
                    {"--answers", "-", "--language", "java"},
                    "{}",
                    "option '--language' takes pascal or cpp, not 'java'"},
        RefusedCase{"NoValue",
                    {"--answers", "-", "--language"},
                    "{}",
                    "option '--language' needs pascal or cpp"},
        RefusedCase{"Twice",
                    {"--answers", "-", "--language", "cpp", "--language", "pascal"},
                    "{}",
                    "option '--language' given twice"},
        RefusedCase{"WithoutAnswers", {"--language", "cpp"}, "", "--language needs --answers FILE"},
        RefusedCase{"WithPrintDefaults",
                    {"--print-defaults", "--language", "cpp"},
                    "",
                    "--print-defaults takes no other option"},
        // A name that leads outside --output-dir is refused for the C++ files too.
        RefusedCase{"OutsideOutputDir",
                    {"--answers", "-", "--language", "cpp", "--output-dir", "."},
                    R"({"projectFile": "../x.dpr"})",
                    "projectFile \"../CMakeLists.txt\" leads outside the output folder ."}),
    testing::NamedBy<&RefusedCase::label>{});

// Takes the same kind of case as CliNameWarnings but is a class apart, since a table runs against
// all tests of the class it is bound to, and each language expects different warnings for the same
// names.
class CliCppNameWarnings : public CliRun, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(CliCppNameWarnings, WriteTheFilesAndSayWhy) {
    const WarningCase &c = GetParam();
    const CliResult r = runAnswers(c.answers, {"--language", "cpp"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (const std::string &warning : c.warnings)
        expected += "halvex-plugin-gen: warning: " + warning + "\n";
    EXPECT_EQ(r.err, expected);
    // Exactly two files, the source and its project; a shared unit is not among them.
    EXPECT_EQ(files().size(), 2);
}

// The "pascal only" case holds answers that would draw warnings in Pascal and must draw none here.
// A menu and a button of the same name still clash, because both become names in the same source,
// and the index in the message is that of the earlier entry. A bad target name is reported against
// the project, as it stops CMake and not the compiler.
INSTANTIATE_TEST_SUITE_P(
    Table, CliCppNameWarnings,
    ::testing::Values(
        // What Pascal refuses is no matter here: texts are escaped, case tells names apart, and
        // "end" is no C++ keyword.
        WarningCase{"pascal only",
                    R"({"menus": [{"name": "mnuA", "caption": "Don't", "hint": "it's"},
                                  {"name": "MNUA", "caption": "B"}, {"name": "end", "caption": "C"}],
                        "buttons": [{"name": "btnA", "hint": "'", "toolbar": "A'B"}]})",
                    {}},
        WarningCase{"names",
                    R"({"className": "T-Plugin",
                        "menus": [{"name": "new", "caption": "A"}, {"name": "mnuA", "caption": "B"}],
                        "buttons": [{"name": "mnuA"}, {"name": "delete"}]})",
                    {R"(className "T-Plugin" is not a C++ identifier; the add-in source will not )"
                     R"(compile)",
                     R"(menus[0].name "new" is a C++ keyword; the add-in source will not compile)",
                     R"(buttons[0].name "mnuA" is also the name of menus[1]; the add-in source )"
                     R"(will not compile)",
                     R"(buttons[1].name "delete" is a C++ keyword; the add-in source will not )"
                     R"(compile)"}},
        WarningCase{"target",
                    R"({"projectFile": "My Addin.dpr"})",
                    {R"(projectFile "My Addin.dpr" gives the target name "My Addin", which CMake )"
                     R"(does not take (letters, digits and _ . + - only); the CMake project will )"
                     R"(not configure)"}}),
    testing::NamedBy<&WarningCase::label>{});

} // namespace
} // namespace halvex
