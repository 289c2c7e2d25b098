// End to end through the real halvex-plugin-gen, where the process itself matters: its exit
// status, its streams, signals and limits, what lands on disk. Everything else about the
// command line runs in-process in CliRunTest.cpp.
#include "generator/Generator.h"
#include "generator/PluginDescription.h"
#include "support/CaseNames.h"
#include "support/ToolsAddin.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace halvex {
namespace {

// What one finished run of the program left behind. An exitCode of -1 means the program did not
// end normally, for example because a signal stopped it, so such a run cannot pass for an expected
// 0.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Opens the file without text mode, so "\r\n" line ends survive for the exact comparisons. A file
// that cannot be opened gives a marker with its path instead of a failure here, and the caller's
// comparison then shows it.
std::string readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toStdString() + ">";
    return file.readAll().toStdString();
}

std::string exampleAnswers(const char *name) {
    return QStringLiteral(HALVEX_EXAMPLES_DIR "/answers/%1").arg(QLatin1String(name)).toStdString();
}

// The Interactive tools add-in, built field by field rather than through the JSON reader,
// so that a key mapped to the wrong field shows up as a difference in the files.
using testing::toolsAddin;

class GeneratorCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Runs the program once in the temporary folder, so relative output names land there, and
    // waits for its end. The checks inside are EXPECT because gtest's fatal ASSERT needs a
    // function returning void; after a failure the caller still gets a result.
    RunResult run(const QStringList &args, const std::string &input = {}) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(HALVEX_GEN_EXE), args);
        EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
        process.write(input.data(), static_cast<qint64>(input.size()));
        // The channel closes once the pending input is written, which gives the program its end of
        // file even when input is empty. Without this a program reading standard input to its end
        // would wait until the 30 second limit.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        RunResult result;
        // Qt defines the exit code only for a normal exit, so the status is asked first.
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

TEST_F(GeneratorCli, WritesTheToolsAddinAndPrintsEachPathInOrder) {
    const RunResult r =
        run({"--answers", QString::fromStdString(exampleAnswers("tools-addin.json"))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ToolsAddin.pas\nToolsProject.dpr\nToolsShared.pas\n");
    EXPECT_EQ(r.err, "");

    const PluginDescription d = toolsAddin();
    // The expected texts come from the generator functions called in this process, so these lines
    // check that the command line and the JSON reader deliver the same description, not that the
    // texts themselves are right.
    EXPECT_EQ(file("ToolsAddin.pas"), buildUnitText(d));
    EXPECT_EQ(file("ToolsProject.dpr"), buildProjectText(d));
    EXPECT_EQ(file("ToolsShared.pas"), buildSharedUnitText(d));
    // A spot check that does not go through the generator at all.
    EXPECT_NE(file("ToolsAddin.pas")
                  .find("  ToolsPlugin := TToolsPlugin.Create(InParams.Service, \r\n"
                        "    TServerShared(InParams.User));\r\n"),
              std::string::npos);
}

TEST_F(GeneratorCli, DryRunShowsEveryTextAndWritesNothing) {
    const RunResult r =
        run({"--dry-run", "--answers", QString::fromStdString(exampleAnswers("tools-addin.json"))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();

    const PluginDescription d = toolsAddin();
    // Nothing stands between a text and the next heading, and the comparison covers the whole
    // output, so an extra or lost line break anywhere fails it.
    const std::string expected =
        "==> plug-in unit, would be written to ToolsAddin.pas <==\n" + buildUnitText(d) +
        "==> library project, would be written to ToolsProject.dpr <==\n" + buildProjectText(d) +
        "==> shared unit, would be written to ToolsShared.pas <==\n" + buildSharedUnitText(d);
    EXPECT_EQ(r.out, expected);
}

TEST_F(GeneratorCli, PrintedDefaultsFedBackGiveTheDefaultFiles) {
    const RunResult defaults = run({"--print-defaults"});
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err;
    // The quotes and the colon make the search match a whole key rather than a value or part of a
    // longer name.
    for (const char *key : {"style", "buttons", "menus", "sharedUnit", "createShared",
                            "sharedClientClass", "sharedServerClass", "supportsName", "pluginName",
                            "supportsVersion", "version", "className", "unitFile", "projectFile"})
        EXPECT_NE(defaults.out.find("\"" + std::string(key) + "\":"), std::string::npos) << key;

    const RunResult r = runAnswers(defaults.out);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The default description has no shared unit, so two names are printed where the tools add-in
    // prints three.
    EXPECT_EQ(r.out, "ClientPlugin1.pas\nProject1.dpr\n");
    const PluginDescription d;
    EXPECT_EQ(file("ClientPlugin1.pas"), buildUnitText(d));
    EXPECT_EQ(file("Project1.dpr"), buildProjectText(d));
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

// Runs the program through /bin/sh, so that a case can close or redirect its streams and
// set limits first: the script execs "$0" "$@", the program and its arguments.
struct ShellCase {
    const char *label;
    const char *script;
    std::vector<const char *> args; // @TOOLS@: the tools add-in's answers file
    // In the table, 2 goes with answers that cannot be read or an empty file name, 3 with output
    // that cannot be written.
    int status;
    const char *err; // all of standard error
};

void PrintTo(const ShellCase &c, std::ostream *os) {
    *os << c.label;
}

class GeneratorCliStreams : public GeneratorCli, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(GeneratorCliStreams, ReportFailuresOfTheProcessStreams) {
    const ShellCase &c = GetParam();
    // sh -c takes the word after the script as $0, so the program's path has to come directly
    // before its arguments. Because the script execs it, a signal that kills the program shows as
    // an abnormal exit below; under a surviving shell it would come back as a normal exit with a
    // status above 128.
    QStringList args{"-c", c.script, HALVEX_GEN_EXE};
    for (const char *arg : c.args)
        args << QString::fromUtf8(arg).replace(
            "@TOOLS@", QString::fromStdString(exampleAnswers("tools-addin.json")));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // Standard input stays an open pipe here, so a case that reads it has to close or redirect it
    // in its script, as the two with "--answers -" do. Otherwise the program would wait for input
    // until the time limit.
    process.start("/bin/sh", args);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.status);
    EXPECT_EQ(process.readAllStandardError().toStdString(), c.err);
}

// Closing standard output with >&- makes a write fail with "Bad file descriptor". ulimit -f 0
// still lets the redirection create the file but refuses its first byte. The signal for that would
// normally kill the process; trap '' XFSZ ignores it, an ignored signal stays ignored across exec,
// and the write fails with "File too large" instead. The file size limit case sets no trap, so its
// expected message needs the program to deal with the signal itself.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneratorCliStreams,
    ::testing::Values(
        ShellCase{"defaults to a closed output",
                  R"(exec "$0" "$@" >&-)",
                  {"--print-defaults"},
                  3,
                  "halvex-plugin-gen: cannot write to standard output: Bad file descriptor\n"},
        ShellCase{"defaults to a full file",
                  R"(trap '' XFSZ; ulimit -f 0; exec "$0" "$@" > answers.json)",
                  {"--print-defaults"},
                  3,
                  "halvex-plugin-gen: cannot write to standard output: File too large\n"},
        ShellCase{"help to a full file",
                  R"(trap '' XFSZ; ulimit -f 0; exec "$0" "$@" > help)",
                  {"--help"},
                  3,
                  "halvex-plugin-gen: cannot write to standard output: File too large\n"},
        ShellCase{"dry run to a full file",
                  R"(trap '' XFSZ; ulimit -f 0; exec "$0" "$@" > out)",
                  {"--dry-run", "--answers", "@TOOLS@"},
                  3,
                  "halvex-plugin-gen: cannot write to standard output: File too large\n"},
        ShellCase{"written names to a closed output",
                  R"(exec "$0" "$@" >&-)",
                  {"--answers", "@TOOLS@"},
                  3,
                  "halvex-plugin-gen: cannot write to standard output: Bad file descriptor\n"},
        // The size limit's signal would end the program before it could say anything.
        ShellCase{"file size limit",
                  R"(ulimit -f 1; exec "$0" "$@")",
                  {"--answers", "@TOOLS@"},
                  3,
                  "halvex-plugin-gen: Stream write error\n  File too large\n"},
        ShellCase{"closed input",
                  R"(exec "$0" "$@" <&-)",
                  {"--answers", "-"},
                  2,
                  "halvex-plugin-gen: cannot read the answers from standard input: Bad file "
                  "descriptor\n"},
        ShellCase{"a folder as input",
                  R"(exec "$0" "$@" < /)",
                  {"--answers", "-"},
                  2,
                  "halvex-plugin-gen: cannot read the answers from standard input: Is a "
                  "directory\n"},
        ShellCase{"empty answers file name",
                  R"(exec "$0" "$@")",
                  {"--answers", ""},
                  2,
                  "halvex-plugin-gen: option '--answers' needs a file name (or - for standard "
                  "input)\n"}),
    testing::NamedBy<&ShellCase::label>{});

} // namespace
} // namespace halvex
