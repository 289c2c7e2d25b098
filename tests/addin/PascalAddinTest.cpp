// Add-ins compiled by Free Pascal and built with halvex-fpc-build, in the host's runtime: every
// operation of the three tables called from Pascal on the host's real objects, errors both ways
// across the language boundary, the server of the Interactive style, and a library built without
// the tool told apart. The Pascal probe (tests/addin/pascal) does what each test asks of it and
// notes what it saw.
#include "addin/PascalAddin.h"

#include "AddinFixture.h"
#include "addin/Pictures.h"
#include "controls/HalvexButton.h"
#include "platform/Module.h"
#include "support/CaseNames.h"
#include "support/FreePascal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string_view>

using namespace halvex;
using namespace addintest;

namespace {

// probeAddin.pas: what its entry does.
enum TScenario : std::int32_t {
    // The numbers are written out because the probe receives just the number through
    // TProbeControl; both sides have to agree on each one.
    psTidy = 0,
    psTable = 1,
    psEntryRaises = 2,
    psHostErrorUncaught = 3,
    psRunTimeError = 4,
    psNilItem = 5,
    psEntryFalse = 6,
    psExitRaises = 7,
    psClicksRaise = 8,
    psThread = 9,
};

// probeAddin.pas's TProbeControl, handed to the probe as User.
struct TProbeControl {
    // A plain function pointer with a separate self, since Pascal cannot call a C++ member
    // function. The order and sizes of these fields must match the Pascal record.
    void (*Note)(void *self, const char *line);
    void *NoteSelf;
    std::int32_t Scenario;
};

// Serves both as the file name given to addinPath and as the name under which the manager finds
// and unloads the add-in.
constexpr char kProbe[] = "PascalProbe";

// Loads add-ins into a real manager and collects what the probe reports. A test picks a scenario,
// loadProbe hands it over through control, and each line the probe sends back through note lands
// in notes, in the order of the calls.
class PascalAddinTest : public AddinTest {
protected:
    void SetUp() override {
        REQUIRE_FPC();
        AddinTest::SetUp();
        manager->setPascalServerPath(HALVEX_PASCAL_SERVER);
        // The probe asks for this location and for the handle below, so both values come back in
        // its notes and show that the answer crossed the language boundary unchanged.
        manager->OnGetRegLocation = [](THalvexAddinManager *, std::string &location) {
            location = "Software\\Halvex\\Probe";
        };
        manager->OnGetHandle = [](THalvexAddinManager *, std::int32_t &handle) { handle = 4711; };
        // The probe gets its control as User; the other Pascal add-ins keep the host's server.
        manager->OnGetAddinParams = [this](THalvexAddinManager *, THalvexAddinManagerParams &p) {
            if (loadingProbe)
                p.User = &control;
        };
    }

    // The scenario and the flag are set before loadAddin because the probe's entry runs inside
    // that call and acts on them at once. Clearing the flag afterwards keeps User untouched for
    // any other add-in the test loads.
    TAddinLoadResult loadProbe(TScenario scenario) {
        control.Scenario = scenario;
        loadingProbe = true;
        const std::string path = addinPath(kProbe);
        loadedPaths.push_back(path);
        TAddinLoadResult result = manager->loadAddin(path);
        loadingProbe = false;
        return result;
    }

    // The host's item of that name, or null.
    TMenuItem *item(const std::string &name) const {
        // The result is null both when no menu of that name is registered and when its wrapper no
        // longer points to an item, so tests can use it to check that an item is gone.
        THMenuItemMain *wrapper = manager->registry().findMenu(name);
        return wrapper ? wrapper->MenuItem.data() : nullptr;
    }

    // Clicks through the host's tool services, as the tests for buttons do. A failed ASSERT here
    // ends only this helper, not the test that called it.
    void clickMenu(const std::string &name) {
        TMenuItem *menuItem = item(name);
        ASSERT_NE(menuItem, nullptr) << name;
        manager->ToolServices()->MenuItemClick(menuItem);
    }

    void clickButton(const std::string &toolbar, int number) {
        TAddinPanel *panel = manager->toolbarPanel(toolbar);
        ASSERT_NE(panel, nullptr) << toolbar;
        const QList<THalvexButton *> buttons = panel->findChildren<THalvexButton *>();
        // The number counts from 0, so there must be more buttons than that before the list is
        // indexed.
        ASSERT_GT(buttons.size(), number) << toolbar;
        manager->ToolServices()->ButtonItemClick(buttons[number]);
    }

    // What the probe reported so far. Tests clear it between steps, so that each comparison covers
    // only the calls since then.
    std::vector<std::string> notes;
    // The probe gets the address of this and uses it after loading too, from click handlers and
    // its exit procedure. That is why it is a member and not a local of loadProbe.
    TProbeControl control{&PascalAddinTest::note, this, psTidy};
    bool loadingProbe = false;

private:
    // Static, so that its address fits the plain pointer in TProbeControl; self leads back to the
    // test. The text is copied into a string, so the Pascal side may free its own once the call
    // returns.
    static void note(void *self, const char *line) {
        static_cast<PascalAddinTest *>(self)->notes.emplace_back(line);
    }
};

TEST_F(PascalAddinTest, EveryOperationOfTheTablesWorksFromPascal) {
    // The answer is queued before loading, because the probe opens its message box from within its
    // entry. It comes back to Pascal as the number 6.
    modal.pushMessageBoxResult(id::YES);
    // Counted before the probe loads, so that pictures alive for other reasons do not disturb the
    // comparison.
    const std::size_t pictures = livePictures();
    const TAddinLoadResult result = loadProbe(psTable);
    ASSERT_TRUE(result) << result.Message;
    // Its pictures were the host's: AddBitmap and AddIcon took them, and what GetBitmap and
    // GetIcon made the Pascal side gave back to the host to free.
    EXPECT_EQ(livePictures(), pictures);

    // What Pascal got back from the host, in the order of the tables.
    const std::vector<std::string> expected = {
        "entry 1",
        "AddRef -> 2",
        "Release -> 1",
        "GetInterfaceVersion -> 1",
        "GetMenuCount -> 4",
        "FindMenu(MNUFILE) -> mnuFile",
        "InsertMenu(99, nil, Probe) -> mnuProbe",
        "InsertMenu(-3, mnuProbe, Sub Item) -> mnuProbeSubItem",
        "GetMenuCount -> 5",
        "RaiseError -> EHalvexAddinManagerException: probe error",
        "GetRegLocation -> Software\\Halvex\\Probe",
        "MessageBox -> 6",
        "GetHandle -> 4711",
        "InsertButton(2, Probe Bar, Probe button) -> Probe button",
        "AddBitmap -> 0",
        "AddIcon -> 1",
        "GetImageCount -> 2",
        "GetBitmap -> 16x16 FF123456",
        "GetIcon -> 16x16 FF654321",
        "GetCount -> 1",
        "GetItem(0) -> True",
        "GetCaption -> Probe",
        "SetCaption(Probe 2) -> True",
        "GetCaption -> Probe 2",
        "SetShortCut(65536) -> False",
        "SetShortCut(Ctrl+P) -> True",
        "GetShortCut -> 16464",
        "SetVisible(False) -> True",
        "GetVisible -> False",
        "SetVisible(True) -> True",
        "SetEnabled(False) -> True",
        "GetEnabled -> False",
        "SetChecked(True) -> True",
        "GetChecked -> True",
        "SetRadioItem(True) -> True",
        "GetRadioItem -> True",
        "SetGroupIndex(256) -> False",
        "SetGroupIndex(7) -> True",
        "GetGroupIndex -> 7",
        "SetHint(Probe hint) -> True",
        "GetHint -> Probe hint",
        "SetHelpContext(42) -> True",
        "GetHelpContext -> 42",
        "SetOnClick(OtherClick) -> True",
        "GetOnClick -> True",
        "GetHandle -> True",
        "SetImageIndex(0)",
        "SetCaption on mnuFile -> Can Not Modify a System Object",
        "GetCaption of mnuFile -> &File",
        "GetEnabled -> True",
        "SetEnabled(False) -> True",
        "GetEnabled -> False",
        "SetGroupIndex(3) -> True",
        "GetGroupIndex -> 3",
        "SetHint(Probe hint 2) -> True",
        "GetHint -> Probe hint 2",
        "LoadGlyph(NO_SUCH_GLYPH) -> False",
        "LoadGlyph(PROBE_GLYPH) -> True",
        "SetOnClick(OtherButtonClick) -> True",
        "GetOnClick -> True",
        "SetNumGlyphs(2) -> True",
        "GetNumGlyphs -> 2",
        "SetCaption(Cap) -> True",
        "GetCaption -> Cap",
        "SetImageIndex(0) -> True",
        "SetImageIndex(0) -> False",
        "GetImageIndex -> 0",
        "SetButtonStyle(hbVSeperator) -> True",
        "GetButtonStyle -> 0",
        "RemoveMenu(Sub Item) -> True",
        "RemoveMenu(nil) -> False",
        "RemoveButton(nil) -> True",
    };
    // Whole lists are compared, so a missing, extra or misplaced call fails. Some values are
    // refused, not cut down: 65536 in 16 bits and 256 in 8 bits would both have become 0. The menu
    // count goes from 4 to 5 after two insertions because the sub-item is not a top-level entry.
    EXPECT_EQ(notes, expected);

    // What the host's objects hold after those calls: the arguments arrived as Pascal gave them.
    ASSERT_EQ(modal.callsOf(ScriptedModalServices::CallKind::MessageBox).size(), 1u);
    const auto box = modal.callsOf(ScriptedModalServices::CallKind::MessageBox).front();
    EXPECT_EQ(box.text, "Probe?");
    EXPECT_EQ(box.flags, 0x24);
    TMenuItem *probe = item("mnuProbe");
    ASSERT_NE(probe, nullptr);
    TMenuItem *root = form->MainMenu->Items();
    // The probe asked for place 99; with four entries already there, the item ends up at index 4,
    // the end.
    EXPECT_EQ(root->IndexOf(probe), 4);
    EXPECT_EQ(probe->Caption(), "Probe 2");
    // The same value the probe noted as 16464: 0x4000 for Ctrl plus 0x50 for P.
    EXPECT_EQ(probe->ShortCut(), 0x4050);
    EXPECT_FALSE(probe->Enabled());
    EXPECT_TRUE(probe->Visible());
    EXPECT_TRUE(probe->Checked());
    EXPECT_TRUE(probe->RadioItem());
    EXPECT_EQ(probe->GroupIndex(), 7);
    EXPECT_EQ(probe->Hint(), "Probe hint");
    EXPECT_EQ(probe->HelpContext(), 42);
    EXPECT_EQ(probe->ImageIndex(), 0);
    // The sub-item the probe inserted was removed again by its own RemoveMenu call.
    EXPECT_EQ(probe->Count(), 0);
    // The probe's attempt to rename this menu was answered with an error, so the caption must be
    // untouched.
    EXPECT_EQ(form->mnuFile->Caption(), "&File");
    EXPECT_EQ(form->Images->Count(), 2);

    TAddinPanel *panel = manager->toolbarPanel("Probe Bar");
    ASSERT_NE(panel, nullptr);
    const QList<THalvexButton *> buttons = panel->findChildren<THalvexButton *>();
    ASSERT_EQ(buttons.size(), 1);
    THalvexButton *button = buttons.front();
    EXPECT_EQ(button->Position(), 2);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->GroupIndex(), 3);
    EXPECT_EQ(button->Hint(), "Probe hint 2");
    EXPECT_EQ(button->Caption(), "Cap");
    EXPECT_EQ(button->NumGlyphs(), 2);
    EXPECT_EQ(button->ButtonStyle(), halvex::hbVSeperator);
    // The failed load of NO_SUCH_GLYPH came first; what the button holds is the picture that
    // loaded after it.
    EXPECT_EQ(button->Glyph().size(), QSize(16, 16));

    // The handlers set from Pascal are the ones clicks reach.
    notes.clear();
    // The entry replaced the first handler with another one, so the note must come from the second
    // and appear only once.
    clickMenu("mnuProbe");
    EXPECT_EQ(notes, std::vector<std::string>{"other click mnuProbe"});

    // The exit procedure takes everything away.
    notes.clear();
    EXPECT_TRUE(manager->UnloadAddin(kProbe));
    EXPECT_EQ(notes, std::vector<std::string>{"exit"});
    EXPECT_EQ(item("mnuProbe"), nullptr);
    // Back to the four entries the form had before the probe was loaded.
    EXPECT_EQ(root->Count(), 4);
    // The panel outlives the add-in; only its buttons are taken away, so the pointer fetched
    // before unloading is still used here.
    EXPECT_EQ(panel->ButtonCount, 0);
    EXPECT_FALSE(Module::isMapped(addinPath(kProbe)));
}

TEST_F(PascalAddinTest, ClicksReachTheHandlersAndUnloadLeavesNothingSoItLoadsAfresh) {
    // The second round repeats the first on what unloading left behind. A leftover menu, button or
    // mapped library would change its notes.
    for (int round = 0; round < 2; ++round) {
        notes.clear();
        const TAddinLoadResult result = loadProbe(psTidy);
        ASSERT_TRUE(result) << result.Message;
        clickMenu("mnuProbe");
        clickButton("Probe Bar", 0);
        // A fresh load starts the library's globals afresh: the entry counts 1 again.
        EXPECT_EQ(notes,
                  (std::vector<std::string>{"entry 1", "click mnuProbe 1",
                                            "button click Probe button, the same object: True"}));
        EXPECT_TRUE(manager->UnloadAddin(kProbe));
        EXPECT_EQ(item("mnuProbe"), nullptr);
        // The toolbar's panel is still found after unloading, but hidden, since nothing is left on
        // it.
        EXPECT_TRUE(manager->toolbarPanel("Probe Bar")->isHidden());
        // The globals can start afresh only if the library really left the process; a copy still
        // mapped would go on counting.
        EXPECT_FALSE(Module::isMapped(addinPath(kProbe)));
    }
}

// One way for an entry to fail and what the host must make of it. The field cause is only the end
// of the message; the test puts the fixed opening and the add-in's path before it.
struct EntryFailure {
    const char *label;
    TScenario scenario;
    TAddinLoadError error;
    const char *cause;
};

// GoogleTest finds this through the namespace of EntryFailure, so it must stay beside the type.
// Without it, a failure would print the bytes of the struct.
void PrintTo(const EntryFailure &c, std::ostream *os) {
    *os << c.label;
}

// WithParamInterface adds just the parameter. TestWithParam would bring a second ::testing::Test
// base beside the one the fixture already has.
class PascalEntryFailure : public PascalAddinTest,
                           public ::testing::WithParamInterface<EntryFailure> {};

// Whatever leaves the entry is caught at the boundary and reported with its message; the host
// runs on, nothing of the add-in stays, and the next load works.
TEST_P(PascalEntryFailure, IsReportedAndLeavesNothing) {
    const EntryFailure &c = GetParam();
    const TAddinLoadResult result = loadProbe(c.scenario);
    EXPECT_EQ(result.Error, c.error);
    EXPECT_EQ(result.Message,
              "Cannot load the add-in " + addinPath(kProbe) + ": " + std::string(c.cause));
    EXPECT_EQ(item("mnuProbe"), nullptr);
    // Whatever the entry had set up before failing has to be gone again: the bar is back to its
    // own four entries.
    EXPECT_EQ(form->MainMenu->Items()->Count(), 4);
    EXPECT_EQ(manager->AddinList().size(), 0u);
    EXPECT_FALSE(Module::isMapped(addinPath(kProbe)));

    // The failed load may have left notes of its own; they must not mix with those of the fresh
    // load.
    notes.clear();
    ASSERT_TRUE(loadProbe(psTidy));
    // A count of 1 shows that the library was loaded anew after the failure and did not keep its
    // old globals.
    EXPECT_EQ(notes, std::vector<std::string>{"entry 1"});
}

// The first four leave the entry through an error: one from Pascal, one from the host, a run-time
// check and a call on nil. The last just returns false, which is a different error code with no
// message from the add-in.
INSTANTIATE_TEST_SUITE_P(
    Pascal, PascalEntryFailure,
    ::testing::Values(
        EntryFailure{"PascalException", psEntryRaises, TAddinLoadError::EntryRaised,
                     "its entry point raised an error: EConvertError: \"not a number\" is an "
                     "invalid integer"},
        EntryFailure{"HostErrorNotCaught", psHostErrorUncaught, TAddinLoadError::EntryRaised,
                     "its entry point raised an error: raised by the host"},
        EntryFailure{"RunTimeError", psRunTimeError, TAddinLoadError::EntryRaised,
                     "its entry point raised an error: ERangeError: Range check error"},
        EntryFailure{"CallOnANilItem", psNilItem, TAddinLoadError::EntryRaised,
                     "its entry point raised an error: SetHint was called on a THMenuItem that "
                     "is nil"},
        EntryFailure{"EntryReturnsFalse", psEntryFalse, TAddinLoadError::EntryFailed,
                     "its entry point returned false"}),
    halvex::testing::NamedBy<&EntryFailure::label>{});

TEST_F(PascalAddinTest, AnExitProcedureThatRaisesIsReportedAndTheAddinStays) {
    ASSERT_TRUE(loadProbe(psExitRaises));
    // The failing exit procedure is reported in a message box, so its answer must be queued before
    // UnloadAddin.
    modal.pushMessageBoxResult(id::OK);
    // A refused unload returns false and leaves the add-in listed and mapped, as the checks below
    // expect.
    EXPECT_FALSE(manager->UnloadAddin(kProbe));
    EXPECT_EQ(messageBoxes(), std::vector<std::string>{
                                  "Halvex Host|16|Add-in \"PascalProbe\" (" + addinPath(kProbe) +
                                  ") raised an error in its exit procedure: Exception: raised in "
                                  "the exit procedure"});
    EXPECT_NE(manager->findAddin(kProbe), nullptr);
    EXPECT_TRUE(Module::isMapped(addinPath(kProbe)));

    // Destroying the host still unloads it, after one more call of its exit procedure.
    modal.pushMessageBoxResult(id::OK);
    destroyForm();
    // One call came from UnloadAddin and one from destroying the form. The notes are not cleared
    // in between, so both are counted.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "exit"), 2);
}

TEST_F(PascalAddinTest, ClickHandlersThatRaiseAreReportedAndTheHostRunsOn) {
    ASSERT_TRUE(loadProbe(psClicksRaise));
    const std::string who = "Halvex Host|16|Add-in \"PascalProbe\" (" + addinPath(kProbe) +
                            ") raised an error in the click handler of ";
    // One answer for each of the three clicks below, as each brings up one message box.
    for (int i = 0; i < 3; ++i)
        modal.pushMessageBoxResult(id::OK);
    clickMenu("mnuRaise");
    clickMenu("mnuHostError");
    clickButton("Probe Bar", 0);
    // Each report names the add-in, its path and the thing clicked: a menu item by its name, a
    // button only by its toolbar. An error raised in Pascal also carries its class name; the
    // host's own message stands alone.
    EXPECT_EQ(messageBoxes(),
              (std::vector<std::string>{
                  who + "menu item \"mnuRaise\": EProbe: raised in a click handler",
                  who + "menu item \"mnuHostError\": the host's error, not caught",
                  who + "a button on toolbar \"Probe Bar\": EProbe: raised in a button's click "
                        "handler"}));

    // A host error the handler catches stays in the add-in; the raising handler works again.
    notes.clear();
    // No answer is queued for this click, because an error the handler catches must not reach the
    // host as a message box.
    clickMenu("mnuCatch");
    modal.pushMessageBoxResult(id::OK);
    clickMenu("mnuRaise");
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "caught EHalvexAddinManagerException: Can Not Modify a System Object",
                         "raising in mnuRaise"}));
    // Three boxes from the first clicks and one from the repeated mnuRaise; mnuCatch added none.
    EXPECT_EQ(messageBoxes().size(), 4u);
}

TEST_F(PascalAddinTest, ACallFromAnotherThreadRaisesInTheAddin) {
    // The load succeeds although the call from the thread fails: the error is raised in the thread
    // that made the call, where the probe catches and notes it.
    ASSERT_TRUE(loadProbe(psThread));
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "entry 1", "thread -> EHalvexAddinManagerException: GetMenuCount was "
                                    "called from another thread; add-ins may call the host only "
                                    "on its user-interface thread"}));
}

TEST_F(PascalAddinTest, AnInteractiveAddinRegistersWithTheHostsServerByNameAndVersion) {
    // Loaded directly and not through loadProbe, so loadingProbe is false and the handler leaves
    // User as the host set it.
    const std::string path = addinPath("ToolsProject");
    loadedPaths.push_back(path);
    const TAddinLoadResult result = manager->loadAddin(path);
    ASSERT_TRUE(result) << result.Message;
    const TAddinRecord *addin = record("ToolsProject");
    ASSERT_NE(addin, nullptr);
    // These assertions come in this order because each guards the next step: the record, its
    // Pascal part, then the one client read from it.
    ASSERT_NE(addin->Pascal, nullptr);
    ASSERT_EQ(addin->Pascal->clients().size(), 1u);
    // A reference into the add-in's record, so it is read only before UnloadAddin below.
    const TPascalAddin::TClient &client = addin->Pascal->clients().front();
    EXPECT_EQ(client.Name, "Tools Plugin");
    EXPECT_EQ(client.Version, 2);
    EXPECT_EQ(client.Error, "");
    // Its own Tools menu, named apart from the host's, and Run under it.
    TMenuItem *tools = item("mnuTools_2");
    ASSERT_NE(tools, nullptr);
    EXPECT_NE(tools, form->mnuTools);
    EXPECT_NE(item("mnuTools2Run"), nullptr);
    EXPECT_TRUE(manager->UnloadAddin("ToolsProject"));
    EXPECT_EQ(item("mnuTools2Run"), nullptr);
}

TEST_F(PascalAddinTest, AnInteractiveAddinWithoutTheServerIsRefusedBeforeItsEntryRuns) {
    // Replaces the path from SetUp before anything is loaded, so the host looks for a server
    // library that does not exist.
    manager->setPascalServerPath("/nonexistent/libhalvexpascalserver.so");
    const std::string path = addinPath("ToolsProject");
    loadedPaths.push_back(path);
    const TAddinLoadResult result = manager->loadAddin(path);
    EXPECT_EQ(result.Error, TAddinLoadError::NoServer);
    // The load got as far as the version check and no further, which shows that the entry never
    // ran.
    EXPECT_EQ(result.Stage, TAddinLoadStage::VersionChecked);
    // Searches for the text instead of comparing the whole message, so anything the host adds
    // before or after it does not matter here.
    EXPECT_NE(result.Message.find("it is a Pascal add-in of the Interactive style, which "
                                  "registers with the host's Pascal server, and there is none: "
                                  "the server library /nonexistent/libhalvexpascalserver.so "
                                  "cannot be loaded"),
              std::string::npos)
        << result.Message;
    EXPECT_EQ(form->MainMenu->Items()->Count(), 4);
    // A Simple one needs no server.
    ASSERT_TRUE(loadProbe(psTidy));
}

// The generated project compiled by Free Pascal as it stands: no entry, no version.
std::string compileWithoutTheTool(const QString &dir) {
    const QString golden = QStringLiteral(HALVEX_GOLDEN_DIR);
    // The copies get new names because Free Pascal looks for a unit in a file named after it.
    // QFile::copy does not overwrite, so the folder must not hold these files yet.
    for (const auto &[from, to] : {std::pair{"simple_defaults.pas", "ClientPlugin1.pas"},
                                   {"project_defaults.dpr", "Project1.dpr"}})
        if (!QFile::copy(golden + "/" + from, dir + "/" + to))
            throw std::runtime_error(std::string("cannot copy ") + from);
    // {$R *.RES} needs a resource file; this is the header of an empty one.
    QFile resource(dir + "/Project1.RES");
    // Only 14 of the 32 bytes are given; the language sets the rest to zero. The character form
    // '\xFF' avoids the narrowing error that 0xFF would cause in braces where char is signed.
    const char header[32] = {0, 0, 0, 0, 0x20, 0, 0, 0, '\xFF', '\xFF', 0, 0, '\xFF', '\xFF'};
    if (!resource.open(QIODevice::WriteOnly) || resource.write(header, 32) != 32)
        throw std::runtime_error("cannot write the resource file");
    // Closed before the compiler runs, so that the buffered bytes are in the file when it is read.
    resource.close();
    const halvex::testing::ProgramRun fpc = halvex::testing::runProgram(
        QStringLiteral(HALVEX_FPC),
        {"-Mdelphi", "-Fu" HALVEX_PASCAL_SDK_DIR, "-FU" + dir, "-FE" + dir, "Project1.dpr"}, dir);
    // Throws because this function returns a string, where ASSERT cannot be used. GoogleTest
    // reports the exception as a failure of the calling test, with the compiler's output in it.
    if (fpc.status != 0)
        throw std::runtime_error("fpc failed: " + fpc.out + fpc.err);
    // On Linux, Free Pascal puts "lib" before a library's name and ".so" after it, so Project1
    // becomes libProject1.so.
    return (dir + "/libProject1.so").toStdString();
}

TEST_F(PascalAddinTest, ALibraryCompiledWithoutTheToolIsToldApartByName) {
    // The folder with the sources and the library is deleted when this goes out of scope, so it
    // has to live until the last use of path.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = compileWithoutTheTool(dir.path());
    loadedPaths.push_back(path);
    const TAddinLoadResult pascal = manager->loadAddin(path);
    EXPECT_EQ(pascal.Error, TAddinLoadError::PascalNoTool);
    EXPECT_EQ(pascal.Message,
              "Cannot load the add-in " + path +
                  ": it was compiled by Free Pascal without halvex-fpc-build, which exports its "
                  "entry point, its interface version and the boundary its calls need; build it "
                  "with \"halvex-fpc-build PROJECT.dpr\"");
    // The check works on the path alone, after the load was refused.
    EXPECT_TRUE(isFreePascalLibrary(path));

    // A C++ library without an entry is another failure.
    const std::string cpp = addinPath("noentry");
    loadedPaths.push_back(cpp);
    // This library also lacks an entry, yet gets the general error, since the advice to use
    // halvex-fpc-build makes sense only for Pascal.
    EXPECT_EQ(manager->loadAddin(cpp).Error, TAddinLoadError::NoEntry);
    EXPECT_FALSE(isFreePascalLibrary(cpp));
}

} // namespace
