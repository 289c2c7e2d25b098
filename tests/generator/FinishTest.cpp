/*
 * Checks how a plugin description becomes files on disk: which files are written, in what order,
 * what the caller's buffer holds afterwards, and what remains when a write is refused or breaks
 * off. Each test gets its own temporary folder, and many compare the folder's full listing so that
 * a leftover temporary file would show. Refusals arrive as FileWriteError, except an empty unit
 * name, which comes back in the result. Steps that need another user or a file size limit run in a
 * forked child, because such changes would stick to the test process; the exit status brings the
 * outcome back.
 */
#include "generator/Finish.h"

#include "TestSupport.h"
#include "generator/Generator.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace halvex {
namespace {

using test::golden;
using test::readFile;

class FinishTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. Without a folder dir_.path() is
    // empty, and path("x") would name "/x".
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string path(const std::string &name) const {
        return dir_.path().toStdString() + "/" + name;
    }

    // Binary mode keeps CR LF as given, and the temporary stream closes at the end of the
    // statement, so the file is complete on return.
    static void writeFile(const std::string &fileName, const std::string &text) {
        std::ofstream(fileName, std::ios::binary) << text;
    }

    // Hidden and System are included so that dot files, FIFOs and broken links are listed too.
    // QDir sorts by name, which is why the expected lists are alphabetical and not in order of
    // creation.
    QStringList entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // A write that succeeds gives "(no error)", so a missing refusal fails the caller's comparison
    // and shows as text.
    static std::string messageOf(const std::string &fileName, const std::string &text) {
        try {
            writeGeneratedFile(fileName, text);
        } catch (const FileWriteError &e) {
            return e.what();
        }
        return "(no error)";
    }

public:
    // Runs body in a child process, as the user "nobody" when dropRoot is set; returns the
    // body's result, or -1 when the child died.
    static int inChild(bool dropRoot, const std::function<int()> &body) {
        // The child works on a copy of memory: variables it changes and gtest failures it records
        // never reach the parent. Bodies therefore return codes and leave the EXPECT calls to the
        // caller.
        const pid_t child = ::fork();
        // Both ways out use _exit, so the child neither goes on into the rest of the test nor
        // flushes output buffers copied from the parent, which would print them twice.
        if (child == 0) {
            // The group goes first, since a process that has given up root may no longer change
            // it. Exit code 100 lies outside the codes the bodies return.
            if (dropRoot && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(100);
            ::_exit(body());
        }
        int status = 0;
        if (child == -1 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        // An exit status carries eight bits, so a body has to return 0 to 255; a returned -1 would
        // arrive here as 255.
        return WEXITSTATUS(status);
    }

    // The usual id of "nobody" on Linux, used as user and as group id. It is public, like inChild,
    // because writeUnderSizeLimit is no member of the fixture.
    static constexpr uid_t kNobody = 65534;

protected:
    QTemporaryDir dir_;
};

TEST_F(FinishTest, ToolsAddinWritesUnitProjectAndSharedUnitInOrder) {
    PluginDescription d = test::toolsDescription();
    d.edtFileName = path("ToolsAddin.pas");
    d.edtProjName = path("ToolsProject.dpr");
    d.edtSharedUnit = path("ToolsShared.pas");
    std::vector<std::string> told;
    // The buffer is reused for one text after another and ends up with the last one. The old
    // content must be replaced, not appended to.
    std::string buffer = "stale";

    const FinishResult result =
        finish(d, buffer, [&](const std::string &name) { told.push_back(name); });

    EXPECT_TRUE(result.checked);
    // Unit, project, shared unit: the callback has to report the same names in the same order as
    // the result.
    const std::vector<std::string> order = {d.edtFileName, d.edtProjName, d.edtSharedUnit};
    EXPECT_EQ(result.written, order);
    EXPECT_EQ(told, order);
    EXPECT_EQ(readFile(d.edtFileName), golden("interactive_tools.pas"));
    EXPECT_EQ(readFile(d.edtProjName), golden("project_tools.dpr"));
    // The shared unit's name comes from the full path's file-name part.
    EXPECT_EQ(readFile(d.edtSharedUnit), golden("shared_tools.pas"));
    EXPECT_EQ(buffer, golden("shared_tools.pas"));
}

// Streaming writes the same files in the same order, and stops at the same failures.
TEST_F(FinishTest, StreamingWritesWhatTheBufferWould) {
    PluginDescription d = test::toolsDescription();
    // 3000 such menus already pass two drain sizes, as StreamedUnitFailingPartWayKeepsTheOldFile
    // asserts, so with 5000 the unit leaves its buffer in several pieces.
    for (int i = 0; i < 5000; ++i)
        d.lstMenus.push_back(makeMenuDefinition("mnu" + std::to_string(i), "Item", i, "", ""));
    d.cbCreateShare = true;
    // The targets decide where the files go, while the names inside the texts still come from the
    // description. That is why the files are compared with the build functions' results.
    const FinishTargets targets{path("Unit.pas"), path("Project.dpr"), path("Shared.pas")};
    std::vector<std::string> told;
    const FinishResult result = finishStreaming(
        d, finishFiles(d, targets), [&](const std::string &name) { told.push_back(name); });
    EXPECT_TRUE(result.checked);
    const std::vector<std::string> order = {targets.unitFile, targets.projectFile,
                                            targets.sharedUnitFile};
    EXPECT_EQ(result.written, order);
    EXPECT_EQ(told, order);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, thousands of menus
    // each, on a mismatch.
    EXPECT_TRUE(readFile(targets.unitFile) == buildUnitText(d)) << "the unit differs";
    EXPECT_EQ(readFile(targets.projectFile), buildProjectText(d));
    EXPECT_EQ(readFile(targets.sharedUnitFile), buildSharedUnitText(d));

    // The middle target fails: the unit before it must stay on disk and the shared unit after it
    // must not be started, so the listing below has Unit2.pas but no S2.pas.
    const FinishTargets broken{path("Unit2.pas"), path("missing/Project.dpr"), path("S2.pas")};
    try {
        finishStreaming(d, finishFiles(d, broken));
        ADD_FAILURE() << "a missing folder must fail";
    } catch (const FileWriteError &e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + broken.projectFile);
        EXPECT_EQ(e.reason(), "No such file or directory");
    }
    EXPECT_TRUE(readFile(broken.unitFile) == buildUnitText(d)) << "the unit was not kept";
    EXPECT_EQ(entries(), QStringList({"Project.dpr", "Shared.pas", "Unit.pas", "Unit2.pas"}));

    // The check looks at the description's own file name, although the targets still name a unit
    // file. It also comes before any writing, or the missing folder would throw again.
    d.edtFileName.clear();
    EXPECT_FALSE(finishStreaming(d, finishFiles(d, broken)).checked);
}

TEST_F(FinishTest, RelativeNamesAreTakenFromTheCurrentDirectory) {
    // The current directory belongs to the whole process, so it is put back before the
    // expectations run.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    PluginDescription d;                                          // defaults, no shared unit
    writeFile(path("ClientPlugin1.pas"), std::string(5000, 'o')); // replaced without a question
    std::string buffer;
    const FinishResult result = finish(d, buffer);
    QDir::setCurrent(previous);

    EXPECT_TRUE(result.checked);
    EXPECT_EQ(readFile(path("ClientPlugin1.pas")), golden("simple_defaults.pas"));
    EXPECT_EQ(readFile(path("Project1.dpr")), golden("project_defaults.dpr"));
    EXPECT_EQ(entries(), QStringList({"ClientPlugin1.pas", "Project1.dpr"}));
    // With no shared unit to write, the project is the last text built and stays in the buffer.
    EXPECT_EQ(buffer, golden("project_defaults.dpr"));
}

TEST_F(FinishTest, EmptyUnitFileNameTouchesNothing) {
    PluginDescription d;
    d.edtFileName.clear();
    d.edtProjName = path("Project1.dpr");
    d.edtSharedUnit = path("Shared.pas");
    // All the other answers would allow writing, so the empty unit name alone must stop the run,
    // before a text is built or a file touched.
    d.cbCreateShare = true;
    writeFile(d.edtProjName, "old project");
    std::string buffer = "what the buffer held";
    bool told = false;

    const FinishResult result = finish(d, buffer, [&](const std::string &) { told = true; });

    EXPECT_FALSE(result.checked);
    EXPECT_EQ(result.checkMessage, "Please select a valid file name.");
    EXPECT_TRUE(result.written.empty());
    EXPECT_FALSE(told);
    EXPECT_EQ(buffer, "what the buffer held");
    EXPECT_EQ(readFile(d.edtProjName), "old project");
    EXPECT_EQ(entries(), QStringList({"Project1.dpr"}));
}

// Unlike an empty unit name, an empty project name passes the check and fails when its file is to
// be created. By then the unit is written and reported, and the project text is already in the
// buffer.
TEST_F(FinishTest, EmptyProjectNameStopsAfterTheUnit) {
    PluginDescription d;
    d.edtFileName = path("ClientPlugin1.pas");
    d.edtProjName.clear();
    d.edtSharedUnit = path("Shared.pas");
    d.cbCreateShare = true;
    std::string buffer;
    std::vector<std::string> told;

    try {
        finish(d, buffer, [&](const std::string &name) { told.push_back(name); });
        FAIL() << "an empty project name must fail";
    } catch (const FileWriteError &e) {
        EXPECT_STREQ(e.what(), "Cannot create file ");
    }
    EXPECT_EQ(told, std::vector<std::string>{d.edtFileName});
    EXPECT_EQ(readFile(d.edtFileName), golden("simple_defaults.pas"));
    EXPECT_EQ(entries(), QStringList({"ClientPlugin1.pas"}));
    EXPECT_EQ(buffer, buildProjectText(d)); // the text that failed to be written
}

// Both texts go to one path. The project is written second, so its text is the one that remains.
TEST_F(FinishTest, SameNameForUnitAndProjectKeepsTheProject) {
    PluginDescription d;
    d.edtFileName = path("Both.pas");
    d.edtProjName = d.edtFileName;
    std::string buffer;
    finish(d, buffer);
    EXPECT_EQ(readFile(d.edtFileName), buildProjectText(d));
}

TEST_F(FinishTest, NamesThatCannotBeCreatedAreRefusedAsTyped) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    const std::string missing = path("no/such/dir/Unit1.pas");
    const std::string folder = path("folder");
    const std::string folderSlash = path("folder/");
    // The message must repeat the name exactly as passed, trailing slash included; for the empty
    // name it ends right after the blank.
    for (const std::string &name : {missing, folder, folderSlash, std::string()})
        EXPECT_EQ(messageOf(name, "text\r\n"), "Cannot create file " + name);
    EXPECT_EQ(entries(), QStringList({"folder"}));
    EXPECT_TRUE(QDir(dir_.path() + "/folder").isEmpty());
}

// A dry run's forecast: checking a name says what writing to it would say, and changes nothing.
TEST_F(FinishTest, CheckingANameSaysWhatWritingWould) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    // Mode 0555 stops an ordinary user from creating files here but does not stop root. The test
    // holds for both, as it compares the forecast with the real outcome and not with a fixed
    // answer.
    ASSERT_EQ(::mkdir(path("locked").c_str(), 0555), 0);
    ASSERT_EQ(::mkfifo(path("pipe.pas").c_str(), 0644), 0);
    writeFile(path("old.pas"), "old");
    // The link points to a file that does not exist yet, relative to the link's own folder. A
    // check that created it would be caught by the test that "folder" is still empty.
    ASSERT_EQ(::symlink("folder/new.pas", path("link.pas").c_str()), 0);
    const std::string names[] = {path("new.pas"),  path("old.pas"),       path("link.pas"),
                                 path("folder"),   path("folder/"),       path("pipe.pas"),
                                 path("locked/x"), path("missing/x.pas"), path("old.pas/x"),
                                 std::string()};
    // Turns success and refusal alike into text, so a forecast must match the whole error report
    // and not just the fact of failing.
    const auto outcome = [](const std::function<void()> &step) {
        try {
            step();
        } catch (const FileWriteError &e) {
            return errorReport(e);
        }
        return std::string("written");
    };
    const QStringList before = entries();
    std::vector<std::string> forecasts;
    // All forecasts are collected before the first real write, because writing new.pas would
    // change the folder that the checks must leave alone.
    for (const std::string &name : names)
        forecasts.push_back(outcome([&] { checkGeneratedFile(name); }));
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(QDir(dir_.path() + "/folder").isEmpty());
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(forecasts[i], outcome([&] { writeGeneratedFile(names[i], "text"); })) << names[i];
    ::chmod(path("locked").c_str(), 0755);
}

// Opening a FIFO for writing waits until somebody reads from it, and renaming a new file over it
// would destroy it. The refusal has to come before either happens.
TEST_F(FinishTest, FifoTargetIsRefusedAndStaysAFifo) {
    const std::string fifo = path("pipe.pas");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(messageOf(fifo, "text\r\n"), "Cannot create file " + fifo);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(entries(), QStringList({"pipe.pas"}));
}

TEST_F(FinishTest, SymbolicLinkIsWrittenThroughAndKept) {
    const std::string target = path("real.pas");
    const std::string link = path("link.pas");
    // The new text has 5 bytes against 3000 old ones, so a write that did not truncate would leave
    // 2995 bytes behind it.
    writeFile(target, std::string(3000, 'o'));
    ASSERT_EQ(::symlink("real.pas", link.c_str()), 0);

    writeGeneratedFile(link, "new\r\n");

    struct stat st {};
    // lstat describes the link itself; stat would follow it and report a regular file even if the
    // link were still there.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(target), "new\r\n");
    EXPECT_EQ(entries(), QStringList({"link.pas", "real.pas"}));
}

TEST_F(FinishTest, ExistingFileKeepsItsMode) {
    const std::string name = path("Unit1.pas");
    writeFile(name, "old");
    // 0640 differs from the 0644 a new file gets under the common umask, so a mode taken from a
    // fresh file would show.
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    writeGeneratedFile(name, "new");
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(name), "new");
}

TEST_F(FinishTest, NewFileGetsTheUsualModeForTheUmask) {
    // Under umask 022 a usual new file gets 0666 & ~022 = 0644. The 0600 that mkstemp gives a
    // temporary file would fail here. The old mask is restored before the assertions, so a failure
    // cannot leave it changed.
    const mode_t mask = ::umask(022);
    const std::string name = path("Unit1.pas");
    writeGeneratedFile(name, "new");
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Replacing a file keeps what it was besides its text: the other names of a hard link, the
// owner, the group and the mode.
TEST_F(FinishTest, HardLinkedFileIsRewrittenForEveryName) {
    const std::string name = path("Unit1.pas");
    const std::string other = path("Other.pas");
    writeFile(name, "old text");
    ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(name.c_str(), &before), 0);

    writeGeneratedFile(name, "new\r\n");

    struct stat after {};
    ASSERT_EQ(::stat(name.c_str(), &after), 0);
    EXPECT_EQ(readFile(other), "new\r\n");
    // The same inode with two links means the file was rewritten in place. Renaming a new file
    // over Unit1.pas would give it another inode and leave the old text in Other.pas.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(entries(), QStringList({"Other.pas", "Unit1.pas"}));
}

TEST_F(FinishTest, ReplacedFileKeepsOwnerGroupAndReadOnlyMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: only root can overwrite a read-only file or own another's";
    const std::string name = path("Unit1.pas");
    writeFile(name, "old");
    ASSERT_EQ(::chown(name.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(name.c_str(), 0444), 0);

    writeGeneratedFile(name, "new");

    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(readFile(name), "new");
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
}

// A folder that refuses new files: the file in it that may be written is written in place,
// a new file is still refused. Root may create files anywhere, so the child process that
// writes gives up root first.
TEST_F(FinishTest, WritableFileInAReadOnlyFolderIsOverwrittenInPlace) {
    const std::string folder = path("locked");
    // Writable at first, so that the old file can be put into it.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string name = folder + "/Unit1.pas";
    const std::string fresh = folder + "/New.pas";
    writeFile(name, "old text");
    // The file is open to everybody, since under root the writer is "nobody" and not the owner.
    ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
    // For root the folder can stay at 0755, which gives "nobody" no right to write. What needs
    // opening is the temporary folder around it, which is created for its owner alone.
    const bool root = ::geteuid() == 0;
    if (root) {
        // The writer is "nobody": it may enter the folders and write the file, nothing more.
        ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
    } else {
        // Here the writer owns the folder, so the owner's write bit has to go. It is given back
        // after the child ends, so that the folder can be cleaned up.
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }

    const int status = inChild(root, [&] {
        try {
            writeGeneratedFile(name, "new\r\n");
        } catch (const FileWriteError &e) {
            return 1;
        }
        try {
            // Rewriting the old file must not depend on creating a helper file beside it, but a
            // file that does not exist yet has no such way round and must be refused.
            writeGeneratedFile(fresh, "new\r\n");
        } catch (const FileWriteError &e) {
            return std::string(e.what()) == "Cannot create file " + fresh ? 0 : 3;
        }
        return 2;
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, 0) << "1: refused the writable file, 2: created a file in a read-only "
                            "folder, 3: other message";
    EXPECT_EQ(readFile(name), "new\r\n");
    EXPECT_EQ(QDir(QString::fromStdString(folder))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"Unit1.pas"}));
}

// A write that fails part-way: a child process limits the size of the files it may write, so
// the file cannot take the whole text. Returns what the child saw: 0 "Stream write error" with
// the system's reason, 1 no error, 2 another message, 3 no limit, -1 a signal.
int writeUnderSizeLimit(const std::string &name, const std::string &text) {
    return FinishTest::inChild(false, [&] {
        // By default SIGXFSZ kills the process. When it is ignored, the write beyond the limit
        // fails with an error the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 4096, and an unprivileged process cannot raise a lowered
        // hard limit again, which is one reason for the child.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        try {
            writeGeneratedFile(name, text);
        } catch (const FileWriteError &e) {
            return std::string(e.what()) == "Stream write error" && !e.reason().empty() ? 0 : 2;
        }
        return 1;
    });
}

// A unit streamed to its file in pieces may fail at any piece: the old file stays as it was.
TEST_F(FinishTest, StreamedUnitFailingPartWayKeepsTheOldFile) {
    PluginDescription d = test::toolsDescription();
    for (int i = 0; i < 3000; ++i)
        d.lstMenus.push_back(makeMenuDefinition("mnu" + std::to_string(i), "Item", i, "", ""));
    const std::string name = path("Unit1.pas");
    const std::string old(20000, 'o');
    writeFile(name, old);
    const std::size_t unitSize = buildUnitText(d).size();
    // Makes sure that pieces are drained before the end; with a shorter unit both limits below
    // could fail in the same single write.
    ASSERT_GT(unitSize, 2 * UnitBuffer::kDrainSize);
    // In the first piece, and in the last.
    for (const rlim_t size : {rlim_t{4096}, static_cast<rlim_t>(unitSize - 100)}) {
        SCOPED_TRACE(size);
        const int status = inChild(false, [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{size, size};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 3;
            try {
                finishStreaming(d, finishFiles(d, {name, path("P.dpr"), path("S.pas")}));
            } catch (const FileWriteError &e) {
                return std::string(e.what()) == "Stream write error" && !e.reason().empty() ? 0 : 2;
            }
            return 1;
        });
        EXPECT_EQ(status, 0) << "1: no error, 2: another message, 3: no limit";
        EXPECT_TRUE(readFile(name) == old) << "the old file was changed";
        // The unit comes first, so after its failure neither P.dpr nor S.pas may exist, nor any
        // partly written helper file.
        EXPECT_EQ(entries(), QStringList({"Unit1.pas"}));
    }
}

TEST_F(FinishTest, WriteFailingPartWayKeepsTheOldFile) {
    const std::string name = path("Unit1.pas");
    const std::string old(20000, 'o');
    writeFile(name, old);

    // 10000 bytes against a limit of 4096: the write starts and then fails. The old 20000 bytes
    // must be neither shortened nor partly replaced.
    EXPECT_EQ(writeUnderSizeLimit(name, std::string(10000, 'n')), 0);
    const std::string after = readFile(name);
    EXPECT_EQ(after.size(), old.size());
    EXPECT_TRUE(after == old) << "the old file was changed";
    EXPECT_EQ(entries(), QStringList({"Unit1.pas"}));
}

// In place the old text cannot be kept, but the failure is still reported.
TEST_F(FinishTest, WriteFailingInPlaceIsReported) {
    const std::string name = path("Unit1.pas");
    writeFile(name, std::string(20000, 'o'));
    // The second name forces the rewrite in place, as HardLinkedFileIsRewrittenForEveryName shows.
    ASSERT_EQ(::link(name.c_str(), path("Other.pas").c_str()), 0);

    EXPECT_EQ(writeUnderSizeLimit(name, std::string(10000, 'n')), 0);
    // The old 20000 bytes are gone and the file ends at the limit: the first 4096 bytes of the new
    // text.
    EXPECT_EQ(readFile(name), std::string(4096, 'n'));
    EXPECT_EQ(entries(), QStringList({"Other.pas", "Unit1.pas"}));
}

} // namespace
} // namespace halvex
