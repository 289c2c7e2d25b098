// Loading add-ins from files: every way it can fail leaves the host running and clean; what a
// loaded add-in leaves behind goes before its library does.
#include "AddinFixture.h"
#include "platform/Module.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <ostream>
#include <sys/stat.h>

using namespace halvex;
using namespace addintest;

namespace {

// Writes a file made from the bytes of a good add-in, patched or cut.
std::string copyOfProbe(const QString &dir, const QString &name,
                        const std::function<void(QByteArray &)> &change = {}) {
    // The source is the built probe library itself. The bytes are changed in memory and go to a
    // new file, so the built library stays as it is for the other tests.
    QFile source(QString::fromStdString(addinPath("probe")));
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the probe add-in");
    QByteArray bytes = source.readAll();
    // A default std::function is empty and tests false, which gives an exact copy; calling it
    // unchecked would throw std::bad_function_call.
    if (change)
        change(bytes);
    const QString path = dir + QLatin1Char('/') + name;
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    // Whatever the umask: a library others can write to is refused before anything else.
    target.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                          QFile::ReadOther);
    // The destructor of target flushes and closes the file as the function returns, so the caller
    // finds the complete file on disk once it holds the path.
    return path.toStdString();
}

// Writes a file that has the name and the permissions of an add-in but not the contents, so a load
// gets past the name and mode checks and fails on the missing ELF header.
std::string textFile(const QString &dir, const QString &name) {
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write("This is not a shared library.\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return path.toStdString();
}

// One row of the failure table: how to make the file, and what loadAddin must say about it. The
// prepare functions are plain pointers, so the lambdas in the table cannot capture anything; they
// get the test's temporary directory as an argument and return the path to load, which may lie
// outside that directory.
struct FailureCase {
    const char *label;
    std::string (*prepare)(const QString &dir);
    TAddinLoadError error;
    TAddinLoadStage stage;
    // Searched for inside the message, not compared with the whole of it, so a row can stop before
    // a figure that depends on how the probe was built, such as the end of its program headers.
    const char *cause;
    // True where the library's entry point is reached: the journal must then hold exactly one
    // line, and otherwise none.
    bool entryRan;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *os) {
    *os << c.label;
}

// The rows follow the stages of a load: first those stopped at Checked, then Opened, EntryFound
// and EntryCalled. The stage in a row is the last one reached, so noEntry says Opened because the
// library was open when its entry point was looked up and not found.
const FailureCase kFailures[] = {
    {"missingFile", [](const QString &dir) { return (dir + "/libnothere.so").toStdString(); },
     TAddinLoadError::FileNotFound, TAddinLoadStage::Checked, "the file does not exist", false},
    {"directory",
     [](const QString &dir) {
         // The name alone would pass for a library, so the refusal has to come from the kind of
         // the file.
         QDir(dir).mkdir("libfolder.so");
         return (dir + "/libfolder.so").toStdString();
     },
     TAddinLoadError::FileNotFound, TAddinLoadStage::Checked, "it is a directory, not a file",
     false},
    {"fifo",
     [](const QString &dir) {
         // Opening a FIFO for reading blocks until something opens it for writing. A load that
         // opened the file before looking at its type would hang here instead of failing.
         const std::string path = (dir + "/libfifo.so").toStdString();
         ::mkfifo(path.c_str(), 0600);
         return path;
     },
     TAddinLoadError::FileNotFound, TAddinLoadStage::Checked, "it is a FIFO, not a file", false},
    {"brokenLink",
     [](const QString &dir) {
         // The first argument is where the link points, the second is the link itself. The target
         // is relative and does not exist; the expected message quotes it as it is written in the
         // link.
         QFile::link("libgone.so", dir + "/libbroken.so");
         return (dir + "/libbroken.so").toStdString();
     },
     TAddinLoadError::FileNotFound, TAddinLoadStage::Checked,
     "it is a symbolic link to libgone.so, which does not exist", false},
    {"linkLoop",
     [](const QString &dir) {
         // Each link points at the other. The first one dangles until the second is made, which a
         // symbolic link allows.
         QFile::link(dir + "/libround.so", dir + "/libloop.so");
         QFile::link(dir + "/libloop.so", dir + "/libround.so");
         return (dir + "/libloop.so").toStdString();
     },
     TAddinLoadError::FileNotFound, TAddinLoadStage::Checked,
     "its symbolic links go round in a loop", false},
    {"noName", [](const QString &dir) { return copyOfProbe(dir, "lib.so"); },
     TAddinLoadError::BadName, TAddinLoadStage::Checked, "gives no add-in name", false},
    {"textFile", [](const QString &dir) { return textFile(dir, "libtext.so"); },
     TAddinLoadError::NotLoadable, TAddinLoadStage::Checked,
     "it is not a shared library (no ELF header)", false},
    {"truncatedElf",
     [](const QString &dir) {
         // 64 bytes are exactly one 64-bit ELF header. The header can be read whole, but the
         // program headers it points to lie past the end of the file.
         return copyOfProbe(dir, "libtruncated.so", [](QByteArray &b) { b.truncate(64); });
     },
     TAddinLoadError::NotLoadable, TAddinLoadStage::Checked,
     "it is cut short or damaged (the file has 64 bytes, its program headers end at byte", false},
    // Headers whole, segments cut off: mapped as it stood, it would die of SIGBUS on first use.
    {"truncatedInASegment",
     [](const QString &dir) {
         return copyOfProbe(dir, "libhalf.so", [](QByteArray &b) { b.truncate(4096); });
     },
     TAddinLoadError::NotLoadable, TAddinLoadStage::Checked,
     "it is cut short or damaged (the file has", false},
    {"headerCutShort",
     [](const QString &dir) {
         // 20 bytes still hold the magic number, the class byte and the machine field at offsets
         // 18 and 19, so those checks would find nothing wrong and the length has to be what stops
         // the load.
         return copyOfProbe(dir, "libstub.so", [](QByteArray &b) { b.truncate(20); });
     },
     TAddinLoadError::NotLoadable, TAddinLoadStage::Checked,
     "it is cut short or damaged (the file has 20 bytes, its ELF header alone needs 64)", false},
    {"wrongClass",
     [](const QString &dir) {
         // Byte 4 of an ELF file is its class: 1 means 32-bit, 2 means 64-bit. The rest of the
         // file stays a good 64-bit library.
         return copyOfProbe(dir, "libclass32.so", [](QByteArray &b) { b[4] = 1; });
     },
     TAddinLoadError::NotLoadable, TAddinLoadStage::Checked,
     "it is a 32-bit library; this host loads 64-bit ones", false},
    {"otherMachine",
     [](const QString &dir) {
         return copyOfProbe(dir, "libarm.so", [](QByteArray &b) {
             // The machine field is 16 bits wide at offset 18, low byte first, so 183 goes into
             // byte 18 and 0 into byte 19. The cast is there because 183 does not fit a signed
             // char.
             b[18] = static_cast<char>(183); // AArch64
             b[19] = 0;
         });
     },
     TAddinLoadError::NotLoadable, TAddinLoadStage::Checked,
     "it is built for another machine (AArch64); this host runs on x86-64", false},
    {"unresolvedSymbol", [](const QString &) { return addinPath("unresolved"); },
     TAddinLoadError::NotLoadable, TAddinLoadStage::Checked,
     "undefined symbol: HalvexNowhereToBeFound", false},
    {"noEntry", [](const QString &) { return addinPath("noentry"); }, TAddinLoadError::NoEntry,
     TAddinLoadStage::Opened, "it exports no entry point HalvexAddinManagerPlugin", false},
    {"noVersion", [](const QString &) { return addinPath("noversion"); },
     TAddinLoadError::NoVersion, TAddinLoadStage::EntryFound,
     "it declares no interface version (no symbol HalvexAddinManagerInterfaceVersion)", false},
    {"otherVersion", [](const QString &) { return addinPath("wrongversion"); },
     TAddinLoadError::VersionMismatch, TAddinLoadStage::EntryFound,
     "it was built for interface version 99, this host has interface version 1", false},
    {"entryReturnsFalse", [](const QString &) { return addinPath("entryfalse"); },
     TAddinLoadError::EntryFailed, TAddinLoadStage::EntryCalled, "its entry point returned false",
     true},
    {"entryRaises", [](const QString &) { return addinPath("entrythrows"); },
     TAddinLoadError::EntryRaised, TAddinLoadStage::EntryCalled,
     "its entry point raised an error: entry failed", true},
    {"insertsThenReturnsFalse", [](const QString &) { return addinPath("insertfalse"); },
     TAddinLoadError::EntryFailed, TAddinLoadStage::EntryCalled, "its entry point returned false",
     true},
    {"insertsThenRaises", [](const QString &) { return addinPath("insertthrows"); },
     TAddinLoadError::EntryRaised, TAddinLoadStage::EntryCalled,
     "its entry point raised an error: entry failed", true},
};

// AddinTest already brings the GoogleTest base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second testing::Test base.
class LoadFailures : public AddinTest, public ::testing::WithParamInterface<FailureCase> {};

// Runs once for each row of kFailures. It checks the result first, then that the host looks as it
// did before the load, and at last that the same manager can still load a good add-in.
TEST_P(LoadFailures, NameTheFileAndTheCauseAndLeaveNothingBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FailureCase &c = GetParam();
    const std::string path = c.prepare(dir.path());
    // Taken before the load, so that what the failed add-in added to the registry can be told from
    // the host's own entries.
    const size_t entries = manager->registry().interfaces().size();

    const TAddinLoadResult result = manager->loadAddin(path);

    EXPECT_FALSE(result);
    EXPECT_EQ(result.Error, c.error);
    EXPECT_EQ(result.Stage, c.stage);
    EXPECT_EQ(result.File, path);
    // rfind with position 0 can match at the start alone, so this is a "begins with" test. The
    // path in the message is the one passed in, as in result.File.
    EXPECT_EQ(result.Message.rfind("Cannot load the add-in " + path + ": ", 0), 0u)
        << result.Message;
    EXPECT_NE(result.Message.find(c.cause), std::string::npos) << result.Message;
    // dlopen's text for a library of another machine; the file is there, so it must not show.
    EXPECT_EQ(result.Message.find("No such file or directory"), std::string::npos)
        << result.Message;
    // Nor the loader's own words where ours say it.
    EXPECT_EQ(result.Message.find("ELF class"), std::string::npos) << result.Message;
    // For an entry point that ran, exactly one line: a second one, such as from an exit procedure,
    // would fail the row.
    EXPECT_EQ(journal.lines.size(), c.entryRan ? 1u : 0u);

    // Nothing left: no record, no library, no menu item, button or toolbar.
    EXPECT_TRUE(manager->AddinList().empty());
    EXPECT_TRUE(manager->AddinNames().empty());
    EXPECT_FALSE(Module::isMapped(path));
    // The host's own menu has four top-level items and one item under Tools. The
    // insertsThenReturnsFalse and insertsThenRaises rows would raise these counts if their items
    // stayed.
    EXPECT_EQ(form->MainMenu->Items()->Count(), 4);
    EXPECT_EQ(form->mnuTools->Count(), 1);
    const auto &list = manager->registry().interfaces();
    // The registry may have grown during the load, as long as the slots added since are null. Its
    // length is not compared, so emptied slots do not count as something left behind.
    EXPECT_TRUE(std::all_of(list.begin() + static_cast<std::ptrdiff_t>(entries), list.end(),
                            [](const THInterface *entry) { return entry == nullptr; }));
    EXPECT_TRUE(manager->toolbarNames().empty());
    EXPECT_TRUE(form->ControlBar->findChildren<QWidget *>().isEmpty());
    // A failed load is told through the result; the manager must not open a message box for it as
    // well.
    EXPECT_TRUE(messageBoxes().empty());

    // The host runs on: a good add-in still loads.
    load("probe");
}

INSTANTIATE_TEST_SUITE_P(Loading, LoadFailures, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase> &info) {
                             // The label becomes part of the test's name, so it has to be unique
                             // in the table and made of letters, digits and underscores.
                             return std::string(info.param.label);
                         });

using LoadingTest = AddinTest;

// Loads, unloads and loads the same library again. The entry counter lives in the library, so its
// value after the second load shows whether the library really left memory in between.
TEST_F(LoadingTest, AnAddinGetsItsParametersAndAReloadStartsItsGlobalsAfresh) {
    const TProbe &probe = load("probe");
    // Add-in names are compared without regard to case: the record is found as "PROBE" and keeps
    // the spelling of the file, "probe", while AddinNames gives the names in upper case.
    const TAddinRecord *addin = record("PROBE");
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin->Name, "probe");
    EXPECT_EQ(manager->AddinNames(), std::vector<std::string>{"PROBE"});
    EXPECT_EQ(probe.EntryCount(), 1);
    EXPECT_EQ(probe.Instance(), addin->Handle.handle());
    EXPECT_EQ(probe.User(), &journal.link);
    EXPECT_EQ(addin->Params.Service, manager->ToolServices());
    EXPECT_EQ(addin->Params.InterfaceVersion, 1);

    // "Probe" matches the loaded add-in despite its capital. The second call finds nothing under
    // that name any more and returns false, without raising an error. From here on, probe and
    // addin stand for a load that has ended and are not used again.
    EXPECT_TRUE(manager->UnloadAddin("Probe"));
    EXPECT_FALSE(manager->UnloadAddin("probe"));
    EXPECT_FALSE(Module::isMapped(addinPath("probe")));
    EXPECT_TRUE(manager->AddinNames().empty());

    const TProbe &again = load("probe");
    // 1 and not 2: had the library stayed mapped, its counter would have gone on from the first
    // load.
    EXPECT_EQ(again.EntryCount(), 1);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"entry probe", "exit probe", "entry probe"}));
}

// Tries three ways to load the probe twice: the same path, a copy whose name differs in case
// alone, and a link with another name to the same file. The first two clash by name, the link by
// the library it leads to.
TEST_F(LoadingTest, ASecondAddinOfTheSameNameIsRefused) {
    QTemporaryDir dir;
    load("probe");
    // A separate file with the same bytes. Its name, PROBE, equals probe once case is ignored.
    const std::string copy = copyOfProbe(dir.path(), "libPROBE.so");
    const std::string link = (dir.path() + "/libalias.so").toStdString();
    ASSERT_TRUE(
        QFile::link(QString::fromStdString(addinPath("probe")), QString::fromStdString(link)));

    for (const std::string &path : {addinPath("probe"), copy}) {
        const TAddinLoadResult result = manager->loadAddin(path);
        EXPECT_EQ(result.Error, TAddinLoadError::AlreadyLoaded) << path;
        // For the copy too, the message gives the name and path of the add-in already loaded, not
        // those of the file asked for.
        EXPECT_NE(result.Message.find("an add-in named \"probe\" is already loaded from " +
                                      addinPath("probe")),
                  std::string::npos)
            << result.Message;
    }
    // Another name for the very same library would share its globals.
    const TAddinLoadResult alias = manager->loadAddin(link);
    EXPECT_EQ(alias.Error, TAddinLoadError::AlreadyLoaded);
    EXPECT_NE(alias.Message.find("it is the library of the add-in \"probe\""), std::string::npos)
        << alias.Message;

    EXPECT_EQ(manager->AddinList().size(), 1u);
    // The copy is refused by its name before it is mapped. The entry count of 1 below shows that
    // none of the three attempts called the entry point again, which would have raised it to 2
    // through the alias.
    EXPECT_FALSE(Module::isMapped(copy));
    EXPECT_EQ(probeOf("probe").EntryCount(), 1);
}

// The parameter is the name of an add-in, which is also the name of its toolbar and part of the
// names of its menu items.
class Leftovers : public AddinTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(Leftovers, AreRemovedAfterTheExitProcedureAndBeforeTheLibraryGoes) {
    const std::string name = GetParam();
    load(name);
    // The host's one item under Tools and the one the add-in put there.
    ASSERT_EQ(form->mnuTools->Count(), 2);
    TAddinPanel *panel = manager->toolbarPanel(name);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ButtonCount, 1);

    EXPECT_TRUE(manager->UnloadAddin(name));
    EXPECT_EQ(form->mnuTools->Count(), 1);
    EXPECT_EQ(manager->registry().findMenu("mnuTools" + name), nullptr);
    // The panel is read after the unload, so the toolbar has to outlive its add-in: it is emptied
    // and hidden, not deleted, and the button of the second load is looked for in this same panel.
    EXPECT_EQ(panel->ButtonCount, 0);
    EXPECT_TRUE(panel->isHidden());
    // The button has to be gone at this point. One that merely waited for deleteLater would still
    // be found as a child of the panel.
    EXPECT_TRUE(panel->findChildren<THalvexButton *>().isEmpty());
    EXPECT_FALSE(Module::isMapped(addinPath(name)));

    // Loaded again, its items work: nothing points into the library that went.
    load(name);
    // Looked up anew, since the item of the first load was deleted with it. For tidy the name is
    // mnuToolstidyRun.
    TMenuItem *run = manager->registry().findMenu("mnuTools" + name + "Run")->MenuItem;
    ASSERT_NE(run, nullptr);
    run->Action()->trigger();
    EXPECT_TRUE(journal.has("click mnuTools" + name + "Run"));
    form->show();
    panel->findChildren<THalvexButton *>().constFirst()->Click();
    EXPECT_TRUE(journal.has("click " + name + " button"));
}

// The same end state is asked of all three, whether or not an exit procedure shows up in the
// journal: forgetful and tidy log one when the host is destroyed, noexit does not.
INSTANTIATE_TEST_SUITE_P(Loading, Leftovers, ::testing::Values("forgetful", "noexit", "tidy"));

// An item goes with a library if its click handler lies in that library, whichever add-in inserted
// it. The test makes items where inserter and handler differ, unloads the probe, and then clicks
// everything that is left.
TEST_F(LoadingTest, NothingThatCallsIntoALibraryOutlivesIt) {
    const TProbe &probe = load("probe");
    const TProbe &tidy = load("tidy");
    // Inserted while none of the add-in's calls runs, as from a timer of its own: the host
    // cannot tell whose the items are but by their handlers.
    THMenuItem *timed = probe.InsertMenu(0, probe.FindMenu("mnuTools"), "Timed", phLog);
    THButtonItem *timedButton = probe.InsertButton(0, "Timed", "Timed", phLog);
    // Inserted by another add-in with a handler in this one, and a handler of this one set on
    // another add-in's item.
    THMenuItem *lent = nullptr;
    // The call runs as tidy, so the new item counts as tidy's although its handler is the probe's.
    // Going by the inserter alone would leave it behind when the probe is unloaded.
    asAddin("tidy", [&] { lent = probe.InsertMenu(0, nullptr, "Lent", phLog); });
    THMenuItem *tidyRun = tidy.FindMenu("mnuToolstidyRun");
    // This item is tidy's own and now calls into the probe, so it has to go with the probe while
    // tidy stays loaded.
    probe.MenuSetOnClick(tidyRun, phLog);
    // Inserted without a handler: nothing in it can call into the library.
    THMenuItem *plain = probe.InsertMenu(0, nullptr, "Plain", phNone);
    ASSERT_NE(timed, nullptr);
    ASSERT_NE(timedButton, nullptr);
    ASSERT_NE(lent, nullptr);

    EXPECT_TRUE(manager->UnloadAddin("probe"));
    for (const char *name : {"mnuToolsTimed", "mnuLent", "mnuToolstidyRun"})
        EXPECT_EQ(manager->registry().findMenu(name), nullptr) << name;
    EXPECT_EQ(manager->toolbarPanel("Timed")->ButtonCount, 0);
    // Compared by address: the item must be the same one, not a new one under the old name.
    EXPECT_EQ(manager->registry().findMenu("mnuPlain"), plain);
    // Every action left can be triggered: none of them leads into the unmapped library.
    std::function<void(TMenuItem *)> triggerAll = [&](TMenuItem *item) {
        // Depth first through the whole menu. A std::function is used because the lambda has to
        // call itself by name. A handler left pointing into the unmapped library would crash the
        // test process here.
        for (int i = 0; i < item->Count(); ++i) {
            item->Items(i)->Action()->trigger();
            triggerAll(item->Items(i));
        }
    };
    triggerAll(form->MainMenu->Items());
    for (THalvexButton *button : form->findChildren<THalvexButton *>())
        button->click();
    // Tidy has lost its Run item to the probe's unloading, and must still unload without an error.
    EXPECT_TRUE(manager->UnloadAddin("tidy"));
}

TEST_F(LoadingTest, ALibraryThatStaysMappedAfterUnloadingIsReportedOnceWithItsCause) {
    // Not through load(): the library stays mapped for the rest of the process.
    const std::string path = addinPath("unique");
    // Two rounds of loading and unloading, with an answer for one message box queued in the first
    // round. The comparison at the end lists all the boxes shown, so a second report would fail
    // it.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(manager->loadAddin(path)) << round;
        if (round == 0)
            modal.pushMessageBoxResult(halvex::id::OK);
        EXPECT_TRUE(manager->UnloadAddin("unique"));
    }
    // glibc does not unmap a library that defines unique symbols, even when dlclose succeeds.
    // UnloadAddin therefore returns true above although the library is still there.
    EXPECT_TRUE(Module::isMapped(path));
    EXPECT_EQ(messageBoxes(),
              std::vector<std::string>{
                  "Halvex Host|48|Add-in \"unique\" (" + path +
                  ") stays in memory after it was unloaded, and keeps the values of its globals "
                  "when it is loaded again: it has unique symbols (_ZZ10entryCountvE5count), "
                  "which g++ makes of static variables in inline functions and templates (see "
                  "the add-in SDK's header). Build it with -fno-gnu-unique."});
}

TEST_F(LoadingTest, ALibraryOthersCanChangeIsRefusedUnlessTheHostAllowsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = copyOfProbe(dir.path(), "libprobe.so");
    // copyOfProbe leaves the file at mode 0644. chmod, unlike the mode given when a file is
    // created, is not cut down by the umask, so the file really gets 0666.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // The message gives the path asked for first and then the real file that is writable. The two
    // differ when the temporary directory is reached through a symbolic link.
    const std::string real =
        QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString();

    const TAddinLoadResult refused = manager->loadAddin(path);
    EXPECT_EQ(refused.Error, TAddinLoadError::WritableByOthers);
    EXPECT_EQ(refused.Message, "Cannot load the add-in " + path +
                                   ": others than its owner and root could change what it runs: "
                                   "the file " +
                                   real + " is writable by every user (mode 0666)");
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(Module::isMapped(path));
    EXPECT_TRUE(manager->AddinList().empty());

    // Neither the file nor its mode changes between the two loads, so this setting alone decides
    // the outcome.
    manager->setLoadWritableAddins(true);
    const TAddinLoadResult allowed = manager->loadAddin(path);
    EXPECT_TRUE(allowed) << allowed.Message;
    EXPECT_TRUE(journal.has("entry probe"));
    EXPECT_TRUE(manager->UnloadAddin("probe"));
    EXPECT_FALSE(Module::isMapped(path));
}

TEST_F(LoadingTest, NothingIsMappedBeforeTheHostAndTheProbeHaveHadTheirSay) {
    const std::string path = addinPath("probe");
    // The host's say comes first: a refusal is the load's message, and the probe never runs.
    std::vector<std::string> asked;
    // What the handler returns is the reason for refusing, and it is put after the path in the
    // message.
    manager->OnCheckAddin = [&](THalvexAddinManager *, const std::string &file) {
        asked.push_back(file);
        return std::string("it is held back (it crashed the host)");
    };
    // Set before the first load on purpose: if the probe were run ahead of the handler, that load
    // would end in NoProbe and not in Refused.
    manager->setProbePath("/nonexistent/halvex-addin-probe");
    const TAddinLoadResult held = manager->loadAddin(path);
    EXPECT_EQ(held.Error, TAddinLoadError::Refused);
    EXPECT_EQ(held.Message,
              "Cannot load the add-in " + path + ": it is held back (it crashed the host)");
    EXPECT_EQ(asked, std::vector<std::string>{path});

    // A probe that cannot run lets nothing through; without the probe the library loads.
    manager->OnCheckAddin = nullptr;
    // With the handler gone the same load gets one step further and stops at the probe that does
    // not exist.
    const TAddinLoadResult noProbe = manager->loadAddin(path);
    EXPECT_EQ(noProbe.Error, TAddinLoadError::NoProbe);
    EXPECT_EQ(noProbe.Message, "Cannot load the add-in " + path +
                                   ": the add-in probe /nonexistent/halvex-addin-probe cannot be "
                                   "run: No such file or directory");
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(Module::isMapped(path));
    manager->setProbeAddins(false);
    EXPECT_TRUE(manager->loadAddin(path));
    EXPECT_TRUE(manager->UnloadAddin("probe"));

    // The probe beside the program passes a good library.
    manager->setProbeAddins(true);
    // Clears the path set above, which would otherwise give NoProbe once more.
    manager->setProbePath({});
    const TAddinLoadResult probed = manager->loadAddin(path);
    EXPECT_TRUE(probed) << probed.Message;
    EXPECT_TRUE(manager->UnloadAddin("probe"));
}

TEST_F(LoadingTest, AnAddinThatRemovesItsItemsParentFirstMeetsNoFreedItem) {
    load("tidy");
    EXPECT_TRUE(manager->UnloadAddin("tidy"));
    // The exit procedure removes the parent item, which takes the sub-item with it, and then meets
    // the sub-item again. The last line is its note that the host told it so, where a stale
    // pointer would have been followed.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"entry tidy", "exit tidy", "sub-item already gone"}));
}

// A failed unload changes nothing: the add-in keeps its name in the list, its library in memory
// and its menu item under Tools, and can be unloaded later.
TEST_F(LoadingTest, AnExitProcedureThatRaisesIsReportedAndTheAddinStays) {
    load("exitthrows");
    // The answer has to be queued before the call that opens the box. The second one further down
    // is for the same error, raised again when the form is destroyed.
    modal.pushMessageBoxResult(halvex::id::OK);
    EXPECT_FALSE(manager->UnloadAddin("exitthrows"));
    EXPECT_EQ(messageBoxes(),
              std::vector<std::string>{"Halvex Host|16|Add-in \"exitthrows\" (" +
                                       addinPath("exitthrows") +
                                       ") raised an error in its exit procedure: exit failed"});
    EXPECT_EQ(manager->AddinNames(), std::vector<std::string>{"EXITTHROWS"});
    EXPECT_TRUE(Module::isMapped(addinPath("exitthrows")));
    EXPECT_EQ(form->mnuTools->Count(), 2);

    // Destroying the host still unloads it, after one more call of its exit procedure.
    modal.pushMessageBoxResult(halvex::id::OK);
    destroyForm();
    // One call from the refused unload and one from the destruction of the host.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "exit exitthrows"), 2);
}

TEST_F(LoadingTest, DestroyingTheHostCallsEachExitProcedureOnceFirstLoadedFirst) {
    for (const char *name : {"probe", "forgetful", "noexit", "tidy"})
        load(name);
    destroyForm();
    std::vector<std::string> exits;
    // Keeps the lines that begin with "exit". The line of noexit's entry point begins with "entry"
    // and drops out.
    std::copy_if(journal.lines.begin(), journal.lines.end(), std::back_inserter(exits),
                 [](const std::string &line) { return line.rfind("exit", 0) == 0; });
    // In the order of loading, not in reverse. noexit is missing because it logs no exit
    // procedure.
    EXPECT_EQ(exits, (std::vector<std::string>{"exit probe", "exit forgetful", "exit tidy"}));
}

TEST_F(LoadingTest, TheHostSeesTheParametersBeforeAndAfterTheEntry) {
    // Takes away the user pointer set up for the tests, so that the one the add-in gets can come
    // from the handler below alone.
    manager->SetUser(nullptr);
    manager->OnGetAddinParams = [&](THalvexAddinManager *, THalvexAddinManagerParams &params) {
        journal.lines.push_back("params");
        // The service and the instance are already filled in when the host is asked; the handler
        // adds the user pointer, which the second event must then still find.
        EXPECT_EQ(params.Service, manager->ToolServices());
        EXPECT_NE(params.Instance, nullptr);
        params.User = &journal.link;
    };
    manager->OnAfterAddinParams = [&](THalvexAddinManager *, THalvexAddinManagerParams &params) {
        journal.lines.push_back("after");
        EXPECT_EQ(params.User, &journal.link);
    };
    load("probe");
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"params", "entry probe", "after"}));
}

// Raises first before the entry point and then after it. In the first case the add-in has not
// started and nothing is logged; in the second it has, so its exit procedure must run before the
// library goes.
TEST_F(LoadingTest, AHostHandlerThatRaisesAroundTheEntryFailsTheLoadCleanly) {
    manager->OnGetAddinParams = [](THalvexAddinManager *, THalvexAddinManagerParams &) {
        throw std::runtime_error("no parameters today");
    };
    TAddinLoadResult result = manager->loadAddin(addinPath("tidy"));
    EXPECT_EQ(result.Error, TAddinLoadError::HostFailed);
    EXPECT_NE(result.Message.find("OnGetAddinParams raised an error: no parameters today"),
              std::string::npos);
    EXPECT_TRUE(journal.lines.empty());

    // Cleared first, or the load would fail again in this handler and not reach the one set next.
    manager->OnGetAddinParams = nullptr;
    manager->OnAfterAddinParams = [](THalvexAddinManager *, THalvexAddinManagerParams &) {
        throw std::runtime_error("too late");
    };
    result = manager->loadAddin(addinPath("tidy"));
    EXPECT_EQ(result.Error, TAddinLoadError::HostFailed);
    // The load is taken back as by an ordinary unload: the same three lines as when tidy is
    // unloaded by name.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"entry tidy", "exit tidy", "sub-item already gone"}));
    EXPECT_EQ(form->mnuTools->Count(), 1);
    EXPECT_TRUE(manager->AddinList().empty());
    EXPECT_FALSE(Module::isMapped(addinPath("tidy")));
}

TEST_F(LoadingTest, LoadAddinsTakesEverySharedLibraryOfADirectoryInNameOrder) {
    QTemporaryDir dir;
    // The files are made in no particular order, so the sorted results below come from loadAddins.
    // readme.txt does not end in .so and must not appear among them.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(addinPath("tidy")), dir.path() + "/libtidy.so"));
    copyOfProbe(dir.path(), "libprobe.so");
    textFile(dir.path(), "libbroken.so");
    textFile(dir.path(), "readme.txt");
    // Whatever else is named like an add-in is reported, as --load reports it, and stops
    // nothing that follows.
    QFile::link("libgone.so", dir.path() + "/libdangling.so");
    QFile::link(dir.path() + "/libround.so", dir.path() + "/libloop.so");
    QFile::link(dir.path() + "/libloop.so", dir.path() + "/libround.so");
    QDir(dir.path()).mkdir("libfolder.so");
    ::mkfifo((dir.path() + "/libpipe.so").toLocal8Bit().constData(), 0600);

    const std::vector<TAddinLoadResult> results = manager->loadAddins(dir.path().toStdString());
    std::vector<std::string> seen;
    // Shortens each result to its name, with the cause added after a failure. The cause begins 5
    // characters after the start of the last ".so: ", the length of that text: "…/libpipe.so: it
    // is a FIFO, not a file" leaves "it is a FIFO, not a file". In the message for dangling,
    // "libgone.so," is followed by a comma and does not match.
    for (const TAddinLoadResult &result : results)
        seen.push_back(
            result.Name +
            (result ? "" : ": " + result.Message.substr(result.Message.rfind(".so: ") + 5)));
    // ASSERT, because results[5], the probe, is read further down and exists if this list matches.
    ASSERT_EQ(seen, (std::vector<std::string>{
                        "broken: it is not a shared library (no ELF header)",
                        "dangling: it is a symbolic link to libgone.so, which does not exist",
                        "folder: it is a directory, not a file",
                        "loop: its symbolic links go round in a loop",
                        "pipe: it is a FIFO, not a file",
                        "probe",
                        "round: its symbolic links go round in a loop",
                        "tidy",
                    }));
    EXPECT_EQ(manager->AddinNames(), (std::vector<std::string>{"PROBE", "TIDY"}));
    destroyForm();
    EXPECT_FALSE(Module::isMapped(results[5].File));

    // The old manager went with its form, so both fixture members are set again before they are
    // used.
    form = std::make_unique<THostForm>(modal);
    manager = form->Manager;
    const std::vector<TAddinLoadResult> none = manager->loadAddins(dir.path().toStdString() + "/x");
    // A directory that cannot be read gives one failed result, not an empty list, so the caller
    // has something to report.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].Error, TAddinLoadError::FileNotFound);
    EXPECT_NE(none[0].Message.find("the add-in directory cannot be read"), std::string::npos);
}

// Tests Module by itself, without a host. dlopen searches the library path for a name without a
// slash, so open must turn such a name into a path in the current directory first.
TEST(ModuleTest, ABareFileNameIsTheFileInTheCurrentDirectoryNotALibrarySearch) {
    // The current directory belongs to the whole process, so it is kept here and put back before
    // the test ends.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(HALVEX_TEST_ADDIN_DIR)));
    Module here;
    std::string error;
    EXPECT_TRUE(here.open("libprobe.so", error)) << error;
    EXPECT_NE(here.symbol(HalvexAddinManagerExportProc), nullptr);
    EXPECT_EQ(here.symbol("NoSuchSymbol", error), nullptr);
    EXPECT_NE(error.find("NoSuchSymbol"), std::string::npos) << error;

    Module system;
    // A plain dlopen of this name would succeed, as libc is found by the search and already
    // mapped.
    EXPECT_FALSE(system.open("libc.so.6", error)); // on the search path, not in this directory
    QDir::setCurrent(before);
    // Closed by hand, because the destructor would run too late for the check that follows. That
    // check uses the full path although the library was opened by its bare name.
    here.close();
    EXPECT_FALSE(Module::isMapped(addinPath("probe")));
}

} // namespace
