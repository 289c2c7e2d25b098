// The generated sources compiled by Free Pascal against sdk/pascal, so that the output is
// known to be Pascal that builds, not only the right bytes. On Linux the compiler ignores an
// exports clause inside a unit, so the libraries built here export nothing: this proves the
// source, not loading.
#include "generator/Finish.h"
#include "generator/Generator.h"
#include "generator/PluginDescription.h"
#include "support/CaseNames.h"
#include "support/FreePascal.h"
#include "support/ToolsAddin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace halvex {
namespace {

struct FpcResult {
    int exitCode = -1;
    std::string output;
};

// Compiles source with the SDK units on the unit path; every compiled unit lands in
// outputDir, never next to the SDK's sources.
FpcResult runFpc(const QString &source, const QString &outputDir) {
    const testing::ProgramRun fpc = testing::runProgram(
        QStringLiteral(HALVEX_FPC),
        {"-Mdelphi", "-Fu" HALVEX_PASCAL_SDK_DIR, "-FU" + outputDir, "-FE" + outputDir, source},
        outputDir);
    return {fpc.status, fpc.out + fpc.err};
}

// {$R *.RES} makes the compiler look for the project's own name with ".RES" as written. An
// empty file is not a resource file to it; this is the 32-byte header of an empty one.
void writeEmptyResource(const QString &path) {
    static const char kHeader[32] = {0,      0,      0, 0, 0x20,   0,      0, 0,
                                     '\xFF', '\xFF', 0, 0, '\xFF', '\xFF', 0, 0};
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(kHeader, sizeof kHeader), qint64(sizeof kHeader));
}

PluginDescription defaults() {
    return {};
}

using testing::toolsAddin;

// Nested menus, a negative position, two toolbars: every statement shape of the constructor.
PluginDescription simpleWithItems() {
    PluginDescription d;
    d.lstMenus.push_back(makeMenuDefinition("mnuEditor", "&editor", -1, "", ""));
    d.lstMenus.push_back(makeMenuDefinition("mnuFormat", "&Format", 0, "Format", "mnuEditor"));
    d.lstMenus.push_back(makeMenuDefinition("mnuCount", "Count", 1, "Count", "mnuEditor"));
    // One letter is a Char constant to the compiler, which a string parameter does not take
    // without a choice between overloads.
    d.lstMenus.push_back(makeMenuDefinition("mnuX", "X", 2, "", "mnuEditor"));
    d.lstButtons.push_back({"Standard Toolbar", "btnFormat", 0, "Format"});
    d.lstButtons.push_back({"Editor Tools", "btnCount", 7, ""});
    d.edtClassName = "TEditorPlugin";
    d.edtFileName = "EditorPlugin.pas";
    d.edtProjName = "EditorProject.dpr";
    return d;
}

// Items under the host's Tools menu, which the unit knows only as the item it looked up.
PluginDescription underTheHostsMenu() {
    PluginDescription d;
    d.lstMenus.push_back(makeMenuDefinition("mnuWordCount", "&Word Count", 99, "", "mnuTools"));
    d.lstMenus.push_back(makeMenuDefinition("mnuCount", "Count", 0, "", "mnuWordCount"));
    return d;
}

// The least an Interactive add-in can be: no items, neither name nor version.
PluginDescription bareInteractive() {
    PluginDescription d;
    d.style = PluginStyle::Interactive;
    d.cbCreateShare = true;
    return d;
}

struct CompileCase {
    const char *what;
    std::function<PluginDescription()> description;
};

void PrintTo(const CompileCase &c, std::ostream *os) {
    *os << c.what;
}

class GeneratedSource : public ::testing::TestWithParam<CompileCase> {};

TEST_P(GeneratedSource, CompilesAgainstTheSdk) {
    REQUIRE_FPC();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PluginDescription d = GetParam().description();
    const std::string project = d.edtProjName;
    // Written where the test wants them; the project names its unit by file-name part only.
    const std::string base = dir.path().toStdString() + "/";
    d.edtFileName = base + d.edtFileName;
    d.edtProjName = base + d.edtProjName;
    d.edtSharedUnit = base + d.edtSharedUnit;
    std::string buffer;
    const FinishResult written = finish(d, buffer);
    ASSERT_TRUE(written.checked) << written.checkMessage;
    ASSERT_EQ(written.written.size(), d.cbCreateShare ? 3u : 2u);

    const std::string name = moduleName(project);
    ASSERT_NO_FATAL_FAILURE(
        writeEmptyResource(dir.filePath(QString::fromStdString(name + ".RES"))));

    const FpcResult fpc = runFpc(QString::fromStdString(d.edtProjName), dir.path());
    EXPECT_EQ(fpc.exitCode, 0) << fpc.output;
    EXPECT_EQ(fpc.output.find("Warning:"), std::string::npos) << fpc.output;
    EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromStdString("lib" + name + ".so"))))
        << QDir(dir.path()).entryList().join(' ').toStdString() << "\n"
        << fpc.output;
}

INSTANTIATE_TEST_SUITE_P(Table, GeneratedSource,
                         ::testing::Values(CompileCase{"Defaults", defaults},
                                           CompileCase{"ToolsAddin", toolsAddin},
                                           CompileCase{"SimpleWithItems", simpleWithItems},
                                           CompileCase{"UnderTheHostsMenu", underTheHostsMenu},
                                           CompileCase{"BareInteractive", bareInteractive}),
                         testing::NamedBy<&CompileCase::what>{});

// The SDK units' own checks, written in Pascal: the fixed text conversions and the contract's
// values.
TEST(PascalSdk, SelfTestPasses) {
    REQUIRE_FPC();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FpcResult fpc = runFpc(HALVEX_PASCAL_TEST_DIR "/HalvexSdkTest.pas", dir.path());
    ASSERT_EQ(fpc.exitCode, 0) << fpc.output;

    QProcess test;
    test.setProcessChannelMode(QProcess::MergedChannels);
    test.start(dir.filePath("HalvexSdkTest"), {});
    ASSERT_TRUE(test.waitForFinished(30000)) << test.errorString().toStdString();
    const std::string output = test.readAll().toStdString();
    EXPECT_EQ(test.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(test.exitCode(), 0) << output;
    EXPECT_EQ(output, "all checks passed\n");
}

} // namespace
} // namespace halvex
