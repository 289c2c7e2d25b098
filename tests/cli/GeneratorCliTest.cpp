// End to end through the real halvex-plugin-gen: arguments, answers on a file or standard
// input, exit status, what is printed and what lands on disk.
#include "app/CliAnswers.h"
#include "generator/Generator.h"
#include "generator/PluginDescription.h"
#include "support/WorkedExample.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace halvex {
namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toStdString() + ">";
    return file.readAll().toStdString();
}

std::string exampleAnswers(const char *name) {
    return QStringLiteral(HALVEX_EXAMPLES_DIR "/answers/%1").arg(QLatin1String(name)).toStdString();
}

// The worked Interactive example, built field by field rather than through the JSON reader,
// so that a key mapped to the wrong field shows up as a difference in the files.
PluginDescription toolsAddin() {
    return testing::workedExample();
}

class GeneratorCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    RunResult run(const QStringList &args, const std::string &input = {}) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(HALVEX_GEN_EXE), args);
        EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
        process.write(input.data(), static_cast<qint64>(input.size()));
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        RunResult result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    RunResult runAnswers(const std::string &json, const QStringList &extra = {}) {
        return run(QStringList{"--answers", "-"} + extra, json);
    }

    std::string file(const char *name) const { return readFile(dir.filePath(name)); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
};

TEST_F(GeneratorCli, WritesTheWorkedExampleAndPrintsEachPathInOrder) {
    const RunResult r =
        run({"--answers", QString::fromStdString(exampleAnswers("tools-addin.json"))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ToolsAddin.pas\nToolsProject.dpr\nToolsShared.pas\n");
    EXPECT_EQ(r.err, "");

    const PluginDescription d = toolsAddin();
    EXPECT_EQ(file("ToolsAddin.pas"), buildUnitText(d));
    EXPECT_EQ(file("ToolsProject.dpr"), buildProjectText(d));
    EXPECT_EQ(file("ToolsShared.pas"), buildSharedUnitText(d));
    // A spot check that does not go through the generator at all.
    EXPECT_NE(file("ToolsAddin.pas")
                  .find("  ToolsPlugin := TToolsPlugin.Create(InParams.Service, \r\n"
                        "    TServerShared(InParams.User));\r\n"),
              std::string::npos);
}

TEST_F(GeneratorCli, LeftOutKeysTakeTheWizardsDefaults) {
    // Buttons without a position take their index; a button's toolbar and a menu's parent
    // default as the wizard's editors fill them.
    const RunResult r = runAnswers(R"({"buttons": [{"name": "btnA"}, {"name": "btnB", "hint": "B"}],
                                      "menus": [{"name": "mnuA", "caption": "A"}]})");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ClientPlugin1.pas\nProject1.dpr\n");

    PluginDescription d;
    d.lstButtons.push_back({"Standard Toolbar", "btnA", 0, ""});
    d.lstButtons.push_back({"Standard Toolbar", "btnB", 1, "B"});
    d.lstMenus.push_back(makeMenuDefinition("mnuA", "A", 0, "", ""));
    EXPECT_EQ(file("ClientPlugin1.pas"), buildUnitText(d));
    EXPECT_EQ(file("Project1.dpr"), buildProjectText(d));
    EXPECT_EQ(files(), (QStringList{"ClientPlugin1.pas", "Project1.dpr"}));
}

TEST_F(GeneratorCli, DryRunShowsEveryTextAndWritesNothing) {
    const RunResult r =
        run({"--dry-run", "--answers", QString::fromStdString(exampleAnswers("tools-addin.json"))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();

    const PluginDescription d = toolsAddin();
    const std::string expected =
        "==> plug-in unit, would be written to ToolsAddin.pas <==\n" + buildUnitText(d) +
        "==> library project, would be written to ToolsProject.dpr <==\n" + buildProjectText(d) +
        "==> shared unit, would be written to ToolsShared.pas <==\n" + buildSharedUnitText(d);
    EXPECT_EQ(r.out, expected);
}

TEST_F(GeneratorCli, DryRunStillRunsTheChecks) {
    const RunResult r = runAnswers(R"({"menus": [{"name": "mnuA"}]})", {"--dry-run"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(GeneratorCli, PrintedDefaultsFedBackGiveTheDefaultFiles) {
    const RunResult defaults = run({"--print-defaults"});
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err;
    for (const char *key : {"style", "buttons", "menus", "sharedUnit", "createShared",
                            "sharedClientClass", "sharedServerClass", "supportsName", "pluginName",
                            "supportsVersion", "version", "className", "unitFile", "projectFile"})
        EXPECT_NE(defaults.out.find("\"" + std::string(key) + "\":"), std::string::npos) << key;

    const RunResult r = runAnswers(defaults.out);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ClientPlugin1.pas\nProject1.dpr\n");
    const PluginDescription d;
    EXPECT_EQ(file("ClientPlugin1.pas"), buildUnitText(d));
    EXPECT_EQ(file("Project1.dpr"), buildProjectText(d));
}

TEST_F(GeneratorCli, EmptyAnswersFileGivesTheDefaultFiles) {
    const RunResult r =
        run({"--answers=" + QString::fromStdString(exampleAnswers("defaults.json"))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(file("ClientPlugin1.pas"), buildUnitText(PluginDescription{}));
}

TEST_F(GeneratorCli, ByteOrderMarkIsSkipped) {
    const RunResult r = runAnswers("\xEF\xBB\xBF{\n\"className\": \"TMarked\"}");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(file("ClientPlugin1.pas").find("  TMarked = class\r\n"), std::string::npos);

    // Line and column still count from the first character after the mark.
    const RunResult bad = runAnswers("\xEF\xBB\xBF{\n\"className\" 1}");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err.rfind("halvex-plugin-gen: <stdin>:2:", 0), 0u) << bad.err;
}

TEST_F(GeneratorCli, LongMenuTextIsCutOnACharacterBoundaryWithAWarning) {
    // 150 two-byte characters: 300 bytes, cut to the 127 characters that fit in 255 bytes.
    std::string caption;
    for (int i = 0; i < 150; ++i)
        caption += "\xC3\xA9";
    const RunResult r =
        runAnswers(R"({"menus": [{"name": "mnuLong", "caption": ")" + caption + R"("}]})");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("menu menus[0] \"mnuLong\": caption is 300 bytes long, cut to 254"),
              std::string::npos)
        << r.err;
    EXPECT_NE(file("ClientPlugin1.pas").find("'" + caption.substr(0, 254) + "', mnuLongMenuClick"),
              std::string::npos);
}

TEST_F(GeneratorCli, UnwritableFileStopsWithItsMessageAndKeepsEarlierFiles) {
    const RunResult r = runAnswers(R"({"projectFile": "missing/Project1.dpr"})");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "halvex-plugin-gen: Cannot create file missing/Project1.dpr\n");
    EXPECT_EQ(r.out, "ClientPlugin1.pas\n");
    EXPECT_EQ(file("ClientPlugin1.pas"), buildUnitText(PluginDescription{}));
    EXPECT_EQ(files(), QStringList{"ClientPlugin1.pas"});
}

TEST_F(GeneratorCli, SharedUnitFailingLastKeepsUnitAndProject) {
    const RunResult r = runAnswers(R"({"createShared": true, "sharedUnit": ""})");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "halvex-plugin-gen: Cannot create file \n");
    EXPECT_EQ(r.out, "ClientPlugin1.pas\nProject1.dpr\n");
    EXPECT_EQ(files(), (QStringList{"ClientPlugin1.pas", "Project1.dpr"}));
}

TEST_F(GeneratorCli, HelpAndVersion) {
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--answers FILE"), std::string::npos);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);

    const RunResult version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("halvex-plugin-gen ")) << version.out;
    EXPECT_EQ(version.out.find("unknown"), std::string::npos) << version.out;
}

// A failed page check prints the wizard's own message and writes nothing.
struct CheckCase {
    const char *what;
    const char *answers;
    const char *message; // nullptr: the answers pass
};

void PrintTo(const CheckCase &c, std::ostream *os) {
    *os << c.what;
}

class GeneratorCliChecks : public GeneratorCli, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(GeneratorCliChecks, StopsWithTheWizardsMessage) {
    const CheckCase &c = GetParam();
    const RunResult r = runAnswers(c.answers);
    if (!c.message) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return;
    }
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "halvex-plugin-gen: " + std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(files().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeneratorCliChecks,
    ::testing::Values(
        CheckCase{"ButtonWithoutName", R"({"buttons": [{"hint": "x"}]})",
                  "All Button's must have a name."},
        CheckCase{"ButtonWithoutToolbar", R"({"buttons": [{"name": "b", "toolbar": ""}]})",
                  "All Buttons must belong to a toolbar."},
        CheckCase{"ButtonsCheckedBeforeMenus",
                  R"({"menus": [{"caption": "x"}], "buttons": [{"name": ""}]})",
                  "All Button's must have a name."},
        CheckCase{"FirstFaultyMenuWins", R"({"menus": [{"name": "a"}, {"caption": "b"}]})",
                  "All Menu's must have a caption."},
        CheckCase{"MenuWithoutName", R"({"menus": [{"caption": "x"}]})",
                  "All Menu's must have a name."},
        CheckCase{"InteractiveEmptySharedUnit", R"({"style": "interactive", "sharedUnit": ""})",
                  "You must specify a shared unit filename."},
        CheckCase{"InteractiveEmptyClientClass",
                  R"({"style": "interactive", "sharedClientClass": ""})",
                  "You must specify the Shared Client Class name."},
        CheckCase{"InteractiveNameWithoutText",
                  R"({"style": "interactive", "supportsName": true, "pluginName": ""})",
                  "You must specify a Plugin Name."},
        CheckCase{"InteractiveVersionZero",
                  R"({"style": "interactive", "supportsVersion": true, "version": 0})",
                  "Version must be greater than 0."},
        CheckCase{"InteractiveVersionZeroUnchecked", R"({"style": "interactive", "version": 0})",
                  nullptr},
        CheckCase{"InteractiveEmptyServerClassPasses",
                  R"({"style": "interactive", "sharedServerClass": ""})", nullptr},
        // The Simple walk never visits the Advanced page, so its fields are not checked.
        CheckCase{"SimpleSkipsAdvancedChecks",
                  R"({"sharedUnit": "", "supportsVersion": true, "version": 0})", nullptr},
        CheckCase{"EmptyUnitFile", R"({"unitFile": ""})", "Please select a valid file name."}),
    [](const auto &info) { return std::string(info.param.what); });

// Bad command lines and bad answers: status 2, a message that says what and where, and
// nothing written.
struct BadInputCase {
    const char *what;
    std::vector<const char *> args; // "--answers -" when empty; {""} for no arguments at all
    const char *input;
    const char *message; // the whole of standard error after the program name
};

void PrintTo(const BadInputCase &c, std::ostream *os) {
    *os << c.what;
}

class GeneratorCliBadInput : public GeneratorCli,
                             public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(GeneratorCliBadInput, RefusesWithStatusTwoAndWritesNothing) {
    const BadInputCase &c = GetParam();
    QStringList args;
    for (const char *arg : c.args) {
        if (*arg)
            args << QString::fromUtf8(arg).replace("@DATA@", HALVEX_CLI_DATA_DIR);
    }
    if (c.args.empty())
        args = QStringList{"--answers", "-"};
    const RunResult r = run(args, c.input);
    EXPECT_EQ(r.exitCode, 2);
    std::string message = c.message;
    if (const auto at = message.find("@DATA@"); at != std::string::npos)
        message.replace(at, 6, HALVEX_CLI_DATA_DIR);
    EXPECT_EQ(r.err, "halvex-plugin-gen: " + message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeneratorCliBadInput,
    ::testing::Values(
        BadInputCase{"MalformedFile",
                     {"--answers", "@DATA@/malformed.json"},
                     "",
                     "@DATA@/malformed.json:4:4: malformed JSON: unterminated object"},
        BadInputCase{"MalformedStdin",
                     {},
                     "{\"a\":1,}",
                     "<stdin>:1:9: malformed JSON: object is missing after a comma"},
        BadInputCase{"EmptyInput", {}, "", "<stdin>:1:1: malformed JSON: illegal value"},
        BadInputCase{
            "NotAnObject", {}, "[1]", "<stdin>: the answers must be a JSON object, got an array"},
        BadInputCase{"UnknownKeyInFile",
                     {"--answers", "@DATA@/unknown-key.json"},
                     "",
                     "@DATA@/unknown-key.json: unknown key \"menus[1].captoin\" (expected one "
                     "of: name, caption, position, hint, parent)"},
        BadInputCase{"UnknownTopLevelKey",
                     {},
                     R"({"classname": "TX"})",
                     "<stdin>: unknown key \"classname\" (expected one of: style, buttons, "
                     "menus, sharedUnit, createShared, sharedClientClass, sharedServerClass, "
                     "supportsName, pluginName, supportsVersion, version, className, unitFile, "
                     "projectFile)"},
        BadInputCase{"StringWanted",
                     {},
                     R"({"className": 5})",
                     "<stdin>: className: expected a string, got a number"},
        BadInputCase{"BoolWanted",
                     {},
                     R"({"createShared": "yes"})",
                     "<stdin>: createShared: expected true or false, got a string"},
        BadInputCase{"ArrayWanted",
                     {},
                     R"({"menus": {}})",
                     "<stdin>: menus: expected an array, got an object"},
        BadInputCase{"ObjectWanted",
                     {},
                     R"({"buttons": ["btnA"]})",
                     "<stdin>: buttons[0]: expected an object, got a string"},
        BadInputCase{"NullIsNotAString",
                     {},
                     R"({"menus": [{"hint": null}]})",
                     "<stdin>: menus[0].hint: expected a string, got null"},
        BadInputCase{"PositionAsString",
                     {},
                     R"({"buttons": [{"position": "3"}]})",
                     "<stdin>: buttons[0].position: expected an integer, got a string"},
        BadInputCase{"PositionFraction",
                     {},
                     R"({"menus": [{"position": 1.5}]})",
                     "<stdin>: menus[0].position: expected an integer, got 1.5"},
        BadInputCase{"PositionAboveRange",
                     {},
                     R"({"buttons": [{"position": 2147483648}]})",
                     "<stdin>: buttons[0].position: 2147483648 is outside the 32-bit integer "
                     "range"},
        BadInputCase{"PositionBelowRange",
                     {},
                     R"({"menus": [{"position": -2147483649}]})",
                     "<stdin>: menus[0].position: -2147483649 is outside the 32-bit integer "
                     "range"},
        BadInputCase{"VersionAboveRange",
                     {},
                     R"({"version": 31})",
                     "<stdin>: version: 31 is outside 0 to 30"},
        BadInputCase{
            "VersionNegative", {}, R"({"version": -1})", "<stdin>: version: -1 is outside 0 to 30"},
        BadInputCase{"UnknownStyle",
                     {},
                     R"({"style": "Interactive"})",
                     "<stdin>: style: unknown value \"Interactive\" (expected \"simple\" or "
                     "\"interactive\")"},
        BadInputCase{"ZeroInText",
                     {},
                     R"({"menus": [{"name": "a\u0000b"}]})",
                     "<stdin>: menus[0].name: contains a zero character"},
        BadInputCase{"MissingFile",
                     {"--answers", "no-such-answers.json"},
                     "",
                     "cannot read answers file no-such-answers.json: No such file or directory"},
        BadInputCase{
            "UnknownOption", {"--answer", "x.json"}, "", "unknown option '--answer' (see --help)"},
        BadInputCase{"AnswersWithoutFile",
                     {"--answers"},
                     "",
                     "option '--answers' needs a file name (or - for standard input)"},
        BadInputCase{"StrayArgument",
                     {"answers.json"},
                     "",
                     "unexpected argument 'answers.json' (answers are read with --answers "
                     "FILE)"},
        BadInputCase{"DryRunWithoutAnswers", {"--dry-run"}, "", "--dry-run needs --answers FILE"},
        BadInputCase{"NoArguments", {""}, "", "no answers given; try --answers FILE, or --help"},
        BadInputCase{"DefaultsWithAnswers",
                     {"--print-defaults", "--answers", "-"},
                     "{}",
                     "--print-defaults takes no other option"}),
    [](const auto &info) { return std::string(info.param.what); });

// The reader on its own: what --print-defaults writes reads back as the same description.
TEST(AnswersJson, RoundTripsEveryField) {
    const PluginDescription d = toolsAddin();
    std::vector<std::string> warnings;
    const PluginDescription back = parseAnswers(answersJson(d), "round trip", warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(buildUnitText(back), buildUnitText(d));
    EXPECT_EQ(buildSharedUnitText(back), buildSharedUnitText(d));
    EXPECT_EQ(buildProjectText(back), buildProjectText(d));
    EXPECT_EQ(answersJson(back), answersJson(d));
}

TEST(AnswersJson, TextPositionCountsLinesAndColumnsFromOne) {
    const QByteArray text = "ab\ncd\n\nef";
    const struct {
        qsizetype offset;
        int line, column;
    } cases[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1}, {4, 2, 2}, {6, 3, 1}, {7, 4, 1}, {99, 4, 3}};
    for (const auto &c : cases) {
        const TextPosition at = textPosition(text, c.offset);
        EXPECT_EQ(at.line, c.line) << c.offset;
        EXPECT_EQ(at.column, c.column) << c.offset;
    }
}

} // namespace
} // namespace halvex
