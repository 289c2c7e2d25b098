/*
 * Runs the generator through to files on disk and lets Free Pascal judge the result. A case is a
 * name and a function that builds a description; the test points the output paths into a temporary
 * directory, calls finish and starts fpc there on the unit. Exit code 0 is a pass, and a machine
 * without fpc skips the cases instead of failing them.
 */
#include "Finish.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace halvex {
namespace {

// The generated units must be real Pascal, not only the right bytes: each case is written by
// Finish and compiled against the add-in units that generated add-ins use.
struct PascalCase {
    const char *name;
    // A function, so the description is built inside the test that uses it.
    PluginDescription (*description)();
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PascalCase. Failures then show the case name instead of raw bytes.
void PrintTo(const PascalCase &c, std::ostream *os) {
    *os << c.name;
}

class PascalCompileTest : public ::testing::TestWithParam<PascalCase> {};

TEST_P(PascalCompileTest, GeneratedUnitsCompile) {
    const QString fpc = QStandardPaths::findExecutable("fpc");
    if (fpc.isEmpty())
        GTEST_SKIP() << "no Pascal compiler on this machine";
    // Declared before the compiler process, so the directory is removed only after the process
    // object is gone.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    PluginDescription d = GetParam().description();
    const std::string base = dir.path().toStdString() + "/";
    d.edtFileName = base + "GenUnit.pas";
    d.edtProjName = base + "GenProject.dpr";
    d.edtSharedUnit = base + "GenShared.pas";
    // Only an Interactive description asks for the shared unit; toolsAsSimple clears the flag and
    // gets none.
    d.cbCreateShare = d.rbInteractive;
    std::string buffer;
    ASSERT_TRUE(finish(d, buffer).checked);

    QProcess compiler;
    compiler.setWorkingDirectory(dir.path());
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    // The relative GenUnit.pas is found through the working directory and must match the name set
    // in edtFileName. -FU and -FE keep compiled output in the temporary directory too.
    compiler.start(fpc, {"-Mdelphi", "-Fu" + QString(HALVEX_PASCAL_SDK_DIR), "-FU" + dir.path(),
                         "-FE" + dir.path(), "GenUnit.pas"});
    // False after 60 seconds, and also if fpc could not start. The exit code below means something
    // only after a normal exit.
    ASSERT_TRUE(compiler.waitForFinished(60000));
    EXPECT_EQ(compiler.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(compiler.exitCode(), 0) << compiler.readAll().toStdString();
}

PluginDescription defaults() {
    return PluginDescription{};
}

PluginDescription tools() {
    return test::toolsDescription();
}

PluginDescription toolsAsSimple() {
    PluginDescription d = test::toolsDescription();
    d.rbSimple = true;
    d.rbInteractive = false;
    return d;
}

// The barest Interactive unit: no items, name or version.
PluginDescription interactiveBare() {
    PluginDescription d = test::toolsDescription();
    d.lstMenus.clear();
    d.lstButtons.clear();
    d.cgbName = false;
    d.cgbVersion = false;
    return d;
}

PluginDescription manyItems() {
    PluginDescription d;
    d.edtClassName = "TBusyPlugin";
    d.lstMenus = {makeMenuDefinition("mnuFile", "File", -1, "", ""),
                  makeMenuDefinition("mnuOpen", "Open", 0, "Opens", "mnuFile"),
                  makeMenuDefinition("mnuSave", "Save", 1, "Saves", "mnuFile")};
    d.lstButtons = {{"Standard Toolbar", "btnOpen", 0, "Open"},
                    {"Other Toolbar", "btnSave", 1, "Save"}};
    return d;
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Units, PascalCompileTest,
                         ::testing::Values(PascalCase{"defaults", defaults},
                                           PascalCase{"tools", tools},
                                           PascalCase{"toolsAsSimple", toolsAsSimple},
                                           PascalCase{"interactiveBare", interactiveBare},
                                           PascalCase{"manyItems", manyItems}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace halvex
