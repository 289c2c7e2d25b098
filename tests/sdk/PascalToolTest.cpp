// halvex-fpc-build, run as its users run it: a generated project built into a library with the
// names the host needs, nothing written beside the SDK's units, and every failure explained in
// one line with its own exit status.
#include "generator/Finish.h"
#include "generator/PluginDescription.h"
#include "support/CaseNames.h"
#include "support/FreePascal.h"
#include "support/ToolsAddin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace halvex {
namespace {

using testing::ProgramRun;

// Puts the tool's path in front of the shared runner. A tool that crashes or runs out of time
// comes back with status -1, which matches none of the statuses expected here.
ProgramRun runTool(const QStringList &arguments, const QString &directory = QString()) {
    return testing::runProgram(QStringLiteral(HALVEX_FPC_BUILD), arguments, directory);
}

// Writes the project, its unit and, when asked for, the shared unit, into `dir`; returns the
// project's path.
QString writeProject(PluginDescription d, const QString &dir) {
    // `d` is a copy, so prefixing its file names leaves the caller's description as it was, and a
    // test can write the same description again into another folder.
    const std::string base = dir.toStdString() + "/";
    d.edtFileName = base + d.edtFileName;
    d.edtProjName = base + d.edtProjName;
    d.edtSharedUnit = base + d.edtSharedUnit;
    std::string buffer;
    const FinishResult written = finish(d, buffer);
    // Throwing ends the test at once. GoogleTest's ASSERT macros need a function that returns
    // void, and this one returns the path.
    if (!written.checked || written.written.empty())
        throw std::runtime_error("the generator wrote nothing: " + written.checkMessage);
    return QString::fromStdString(d.edtProjName);
}

// Sorted by name with capitals first, so "Project1.RES" comes before "Project1.dpr" and a listing
// can be compared with a literal list. Folders are listed too, so a stray one shows.
QStringList entriesOf(const QString &dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// What the library exports, read as the host reads it.
struct Exports {
    // These defaults mean "not exported". The numbers start at -1 because a library that exports
    // them gives 1 or 2 in these tests.
    bool entry = false;
    bool invoke = false;
    std::int32_t version = -1;
    std::int32_t style = -1;
    bool clientGetName = false;
    bool clientGetVersion = false;
};

// RTLD_NOW resolves every function the library needs while it loads, so one with an unresolved
// reference fails here and not at a later call. RTLD_LOCAL keeps its names from serving libraries
// loaded after it, which matters because the add-ins export the same names.
Exports exportsOf(const std::string &library) {
    Exports found;
    void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw std::runtime_error(std::string("dlopen: ") + dlerror());
    found.entry = dlsym(handle, "HalvexAddinManagerPlugin") != nullptr;
    found.invoke = dlsym(handle, "HalvexPascalInvoke") != nullptr;
    // For a variable dlsym gives its address, so the number is read through the pointer. A missing
    // name gives null and leaves the -1 in place.
    if (const auto *v =
            static_cast<const std::int32_t *>(dlsym(handle, "HalvexAddinManagerInterfaceVersion")))
        found.version = *v;
    if (const auto *s = static_cast<const std::int32_t *>(dlsym(handle, "HalvexPascalStyle")))
        found.style = *s;
    found.clientGetName = dlsym(handle, "HalvexPascalClientGetName") != nullptr;
    found.clientGetVersion = dlsym(handle, "HalvexPascalClientGetVersion") != nullptr;
    // The values were copied out above, because the addresses dlsym gave may no longer be valid
    // once the library is closed.
    dlclose(handle);
    return found;
}

TEST(FpcBuildTool, BuildsAGeneratedProjectIntoALibraryWithWhatTheHostNeeds) {
    REQUIRE_FPC();
    // One folder each for the sources, the library and the SDK, so a file in the wrong place shows
    // which of them it was written to.
    QTemporaryDir source, output, sdk;
    ASSERT_TRUE(source.isValid() && output.isValid() && sdk.isValid());
    // A copy of the SDK, so that anything written beside its units would show.
    for (const QString &unit : entriesOf(HALVEX_PASCAL_SDK_DIR))
        ASSERT_TRUE(QFile::copy(HALVEX_PASCAL_SDK_DIR "/" + unit, sdk.filePath(unit)));
    const QStringList sdkBefore = entriesOf(sdk.path());

    const QString project = writeProject(PluginDescription{}, source.path());
    const ProgramRun run = runTool({project, "-o", output.path(), "--sdk", sdk.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const QString library = output.filePath("libProject1.so");
    // Standard output holds the library's full path and nothing more; the note about the resource
    // file goes to standard error.
    EXPECT_EQ(run.out, library.toStdString() + "\n");
    // The project's {$R *.RES} needs a resource file: the tool writes an empty one and says so.
    EXPECT_EQ(run.err, "halvex-fpc-build: wrote an empty resource file " +
                           source.filePath("Project1.RES").toStdString() +
                           " for the project's {$R *.RES}\n");
    // 32 bytes is a header with no resource after it.
    EXPECT_EQ(QFileInfo(source.filePath("Project1.RES")).size(), 32);

    // Nothing else anywhere: no compiled unit beside the sources or the SDK's units.
    EXPECT_EQ(entriesOf(source.path()),
              (QStringList{"ClientPlugin1.pas", "Project1.RES", "Project1.dpr"}));
    EXPECT_EQ(entriesOf(sdk.path()), sdkBefore);
    EXPECT_EQ(entriesOf(output.path()), QStringList{"libProject1.so"});

    // A default description gives a Simple add-in: style 1, and no client methods to export. The
    // Interactive test below expects 2.
    const Exports simple = exportsOf(library.toStdString());
    EXPECT_TRUE(simple.entry);
    EXPECT_TRUE(simple.invoke);
    EXPECT_EQ(simple.version, 1);
    EXPECT_EQ(simple.style, 1);
    EXPECT_FALSE(simple.clientGetName);

    // Built again in place: the resource file is there now, and said nothing of.
    const ProgramRun again =
        runTool({QFileInfo(project).fileName(), "--sdk", sdk.path()}, source.path());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
    // Without -o the library lands beside the project, and its path is printed in full although
    // the project was given by file name alone.
    EXPECT_EQ(again.out, source.filePath("libProject1.so").toStdString() + "\n");
}

TEST(FpcBuildTool, AnInteractiveProjectExportsItsStyleAndItsClientsMethods) {
    REQUIRE_FPC();
    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    PluginDescription d = testing::toolsAddin();
    const QString project = writeProject(d, source.path());
    // No --sdk and no -o here: the tool has to find the SDK's units by itself.
    const ProgramRun run = runTool({project});
    ASSERT_EQ(run.status, 0) << run.err;
    const Exports interactive = exportsOf(source.filePath("libToolsProject.so").toStdString());
    EXPECT_EQ(interactive.style, 2);
    EXPECT_TRUE(interactive.clientGetName);
    EXPECT_TRUE(interactive.clientGetVersion);

    // Without name support the client has only GetVersion.
    d.cgbName = false;
    // Both projects build a libToolsProject.so, so the second gets a folder of its own and the two
    // libraries stay separate files.
    QTemporaryDir other;
    const ProgramRun versionOnly = runTool({writeProject(d, other.path())});
    ASSERT_EQ(versionOnly.status, 0) << versionOnly.err;
    const Exports found = exportsOf(other.filePath("libToolsProject.so").toStdString());
    EXPECT_EQ(found.style, 2);
    EXPECT_FALSE(found.clientGetName);
    EXPECT_TRUE(found.clientGetVersion);
}

TEST(FpcBuildTool, HelpNamesTheOptionsAndTheExitStatuses) {
    // There is no REQUIRE_FPC here, as help must work where no compiler is installed.
    const ProgramRun run = runTool({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char *part :
         {"Usage: halvex-fpc-build [OPTION...] PROJECT.dpr [-- FPC-OPTION...]", "-o, --output DIR",
          "--sdk DIR", "--fpc PROGRAM", "0  the add-in library was built",
          "1  the project does not compile", "2  bad command line",
          "3  Free Pascal is missing, or its version or target is not supported",
          "4  the project compiled but is no add-in"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
}

// A stand-in for the compiler that answers its questions with these values.
QString fakeCompiler(const QString &dir, const char *version, const char *processor) {
    const QString path = dir + "/fpc";
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    // Version, processor and system are asked for one at a time with -iV, -iTP and -iTO. With
    // "3.0.4" and "x86_64" the script answers 3.0.4, x86_64 and linux; any other first argument,
    // such as that of a real compile, ends it with status 1.
    script.write(QStringLiteral("#!/bin/sh\ncase $1 in -iV) echo %1;; -iTP) echo %2;; "
                                "-iTO) echo linux;; *) exit 1;; esac\n")
                     .arg(version, processor)
                     .toUtf8());
    // Closing writes the text out and gives up the write handle; Linux refuses to run a file that
    // is still open for writing.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

// One way the tool can fail. `prepare` runs inside the test and not when the table is built, so
// its files go into that test's own temporary folder.
struct Failure {
    const char *label;
    // Prepares the case in `dir` and returns the tool's arguments.
    std::function<QStringList(const QString &dir)> prepare;
    int status;
    // The one line the tool says, without "halvex-fpc-build: "; @DIR@ is the case's folder.
    const char *message;
    bool prefixOnly = false; // the line goes on with the compiler's own words
};

// GoogleTest finds this by the argument's type and shows the label where it would otherwise print
// the struct's bytes.
void PrintTo(const Failure &c, std::ostream *os) {
    *os << c.label;
}

QString defaultsProject(const QString &dir) {
    return writeProject(PluginDescription{}, dir);
}

// A generated project whose unit no longer compiles.
QString brokenProject(const QString &dir) {
    const QString project = defaultsProject(dir);
    QFile unit(dir + "/ClientPlugin1.pas");
    if (!unit.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the unit");
    QByteArray text = unit.readAll();
    unit.close();
    // AServic is declared nowhere, so the compiler stops at it. This relies on the generator
    // writing exactly this statement: if its wording changes, nothing is replaced and the project
    // compiles.
    text.replace("FService := AService;", "FService := AServic;");
    // The text is now shorter than the file, so the old content has to go or its tail would stay
    // behind the new end.
    if (!unit.open(QIODevice::WriteOnly | QIODevice::Truncate) || unit.write(text) != text.size())
        throw std::runtime_error("cannot write the unit");
    return project;
}

// A library project whose unit compiles but has no entry.
QString projectWithoutEntry(const QString &dir) {
    QFile unit(dir + "/Quiet.pas");
    QFile project(dir + "/QuietProject.dpr");
    if (!unit.open(QIODevice::WriteOnly) || !project.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the project");
    // The unit is valid Pascal and uses an SDK unit, but it has no function Plugin. The compile
    // therefore succeeds and the tool has to end with 4, not 1.
    unit.write("unit Quiet;\ninterface\nuses HalvexAddinManagerShared;\n"
               "function Answer: Integer;\nimplementation\n"
               "function Answer: Integer;\nbegin\n  Result := 42;\nend;\nend.\n");
    project.write("library QuietProject;\nuses Quiet in 'Quiet.pas';\nbegin\nend.\n");
    return dir + "/QuietProject.dpr";
}

const Failure kFailures[] = {
    {"NoProject", [](const QString &) { return QStringList{}; }, 2,
     "no project given; try 'halvex-fpc-build --help'"},
    {"MissingProject", [](const QString &dir) { return QStringList{dir + "/Nothere.dpr"}; }, 2,
     "@DIR@/Nothere.dpr: no such project file, or it cannot be read"},
    {"UnknownOption",
     [](const QString &dir) {
         return QStringList{"--fast", defaultsProject(dir)};
     },
     2, "unknown option --fast; try 'halvex-fpc-build --help'"},
    {"OutputWithoutFolder",
     [](const QString &dir) {
         // The project is a good one and -o comes last, so the missing value is the one thing to
         // complain of.
         return QStringList{defaultsProject(dir), "-o"};
     },
     2, "-o needs a value; try 'halvex-fpc-build --help'"},
    {"NotTheSdk",
     [](const QString &dir) {
         return QStringList{"--sdk", dir, defaultsProject(dir)};
     },
     2,
     "@DIR@ is not the Pascal SDK of Halvex (HalvexAddinManagerShared.pas and "
     "HalvexAddinManagerBridge.pas are missing); give it with --sdk"},
    {"NoCompiler",
     [](const QString &dir) {
         return QStringList{"--fpc", dir + "/no-fpc", defaultsProject(dir)};
     },
     3,
     "Free Pascal (@DIR@/no-fpc) is not installed; install it (Debian: apt install fp-compiler) "
     "or name it with --fpc"},
    {"OldCompiler",
     [](const QString &dir) {
         // The processor is a supported one, so the version alone is refused; the next case turns
         // this round, with a supported version and another processor.
         return QStringList{"--fpc", fakeCompiler(dir, "3.0.4", "x86_64"), defaultsProject(dir)};
     },
     3, "Free Pascal 3.0.4 is not supported; this tool needs Free Pascal 3.2"},
    {"OtherTarget",
     [](const QString &dir) {
         return QStringList{"--fpc", fakeCompiler(dir, "3.2.2", "aarch64"), defaultsProject(dir)};
     },
     3, "Free Pascal targets aarch64-linux here; this tool builds add-ins for x86_64-linux only"},
    {"CompileError", [](const QString &dir) { return QStringList{brokenProject(dir)}; }, 1,
     "ClientPlugin1.pas(", true},
    {"NoEntry", [](const QString &dir) { return QStringList{projectWithoutEntry(dir)}; }, 4,
     "no entry found: no unit of QuietProject.dpr has \"function Plugin (InParams: "
     "THalvexAddinManagerParams; var ExitProc: Pointer): Boolean\""},
};

class FpcBuildToolFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(FpcBuildToolFailure, IsExplainedInOneLineWithItsStatus) {
    REQUIRE_FPC();
    const Failure &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The tool also runs in the case's folder, so a library written to the current directory would
    // be found by the last check.
    const ProgramRun run = runTool(c.prepare(dir.path()), dir.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, "");
    // The note about the resource file may come first; the failure is the last line, alone.
    std::string err = run.err;
    const std::string note = "halvex-fpc-build: wrote an empty resource file ";
    if (err.rfind(note, 0) == 0)
        err.erase(0, err.find('\n') + 1);
    ASSERT_FALSE(err.empty());
    // The first line break must also be the last character: "abc\n" has it at 3 with a size of 4.
    // A second line puts it earlier, and a missing break gives npos.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line:\n" << err;
    std::string expected = "halvex-fpc-build: " + std::string(c.message);
    // Each round searches from the start again, so the loop ends because the folder's path does
    // not itself contain @DIR@.
    for (std::size_t at = expected.find("@DIR@"); at != std::string::npos;
         at = expected.find("@DIR@"))
        expected.replace(at, 5, dir.path().toStdString());
    // For a compile error the table fixes the text up to "ClientPlugin1.pas("; the position and
    // message after it are the compiler's.
    if (c.prefixOnly)
        EXPECT_EQ(err.rfind(expected, 0), 0u) << err;
    else
        EXPECT_EQ(err, expected + "\n");
    // Nothing was built.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.so"}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Failures, FpcBuildToolFailure, ::testing::ValuesIn(kFailures),
                         testing::NamedBy<&Failure::label>{});

// The compiler's own message comes through whole.
TEST(FpcBuildTool, ACompileErrorCarriesTheCompilersMessage) {
    REQUIRE_FPC();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ProgramRun run = runTool({brokenProject(dir.path())});
    EXPECT_EQ(run.status, 1);
    // The line break after the closing quote is part of the search, so a message cut short or
    // continued would not match. Searching, not comparing, lets the resource note stand before it.
    EXPECT_NE(run.err.find(") Error: Identifier not found \"AServic\"\n"), std::string::npos)
        << run.err;
}

} // namespace
} // namespace halvex
