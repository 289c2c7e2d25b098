// The host window driven in-process: its Add-ins menu, load errors in boxes, hints in the status
// bar, the control bar, the document commands, and add-ins that take the host's own items away.
#include "HostFixture.h"
#include "addin/ToolServices.h"
#include "controls/HalvexButton.h"
#include "host/HostControlBar.h"
#include "host/HostReport.h"
#include "host/HostScript.h"
#include "platform/Menus.h"
#include "platform/Module.h"
#include "support/Printers.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

using namespace halvex;
using Kind = ScriptedModalServices::CallKind;

namespace hosttest {

// Drives a real HostWindow in-process, with scripted modal services in place of dialogs. A test
// queues the answers, clicks items by component name, then reads the menus, toolbars, status bar
// and recorded boxes. Answers must be queued before the click that uses them, since the dialog
// runs within that click. Each test gets a fresh window, and TearDown fails a test that leaves an
// answer unused or caused an unexpected call. Work that Qt puts off is seen only after settle,
// which click runs itself.
QString testAddin(const char *name) {
    return QStringLiteral(HALVEX_TEST_ADDIN_DIR "/lib%1.so").arg(QString::fromLatin1(name));
}

// The application must exist before the window, as Qt allows no widget without one.
void HostWindowTest::SetUp() {
    halvex::testing::ensureApplication();
    QApplication::setApplicationDisplayName(kTitle);
    // Closing the window is part of some tests; the test program goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<HostWindow>(modal);
    window->show();
}

void HostWindowTest::TearDown() {
    // The window goes before the checks below, and settle runs the deletions it left posted, so
    // that modal calls made during teardown are counted too.
    window.reset();
    settle();
    EXPECT_FALSE(modal.hadUnexpectedCalls());
    EXPECT_EQ(modal.pendingAnswers(), 0);
}

// A missing name fails the test but does not stop it: the caller gets null, and must assert on it
// before use if the item may be absent.
TMenuItem *HostWindowTest::item(const char *name) const {
    TMenuItem *found = window->findMenuItem(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Null is skipped here because item has already reported it. Settling afterwards lets a caller
// check the effects on the next line.
void HostWindowTest::click(const char *name) const {
    if (TMenuItem *found = item(name))
        found->Click();
    settle();
}

void HostWindowTest::settle() {
    // Outside a running event loop processEvents leaves deleteLater objects alone, so their events
    // are sent by name first. Without this an unloaded add-in's widgets and menu entries could
    // still be there when a test looks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Takes the whole menu bar as one string, so a test can compare it before and after an action and
// notice a leftover item anywhere.
std::string HostWindowTest::menuText() const {
    return describeMenu(*window->MainMenu(), window->Manager());
}

// Gives each box as its decimal flags, a bar and its text. The calls add up over a test, so an
// unchanged count after a later step means that step showed no box.
std::vector<std::string> HostWindowTest::boxes() const {
    std::vector<std::string> result;
    for (const auto &call : modal.callsOf(Kind::MessageBox)) {
        EXPECT_EQ(call.caption, kTitle);
        result.push_back(std::to_string(call.flags) + "|" + call.text.toStdString());
    }
    return result;
}

namespace {

// The sub-items of a menu item, by component name.
std::vector<std::string> namesUnder(const TMenuItem *parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent->Count(); ++i)
        names.push_back(parent->Items(i)->Name());
    return names;
}

TEST_F(HostWindowTest, AddinsMenuLoadsListsAndUnloadsAnAddin) {
    // The sub-menu itself is kept by pointer throughout, as only its entries come and go.
    TMenuItem *unload = item("mnuAddinsUnload");
    ASSERT_NE(unload, nullptr);
    EXPECT_TRUE(item("mnuAddinsUnloadNone")->Visible());

    modal.pushOpenFile(kToolsAddin);
    click("mnuAddinsLoad");
    const auto dialogs = modal.callsOf(Kind::OpenFile);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].request.filter, "Add-in Libraries|*.so|All Files|*");
    EXPECT_TRUE(dialogs[0].request.fileName.startsWith(HostWindow::defaultAddinDirectory()));
    ASSERT_NE(window->Manager()->findAddin("tools"), nullptr);
    // The add-in found the host's Tools menu and put its items under it.
    EXPECT_EQ(namesUnder(item("mnuTools")).at(2), "mnuToolsRun");

    EXPECT_FALSE(item("mnuAddinsUnloadNone")->Visible());
    // The placeholder is hidden, not removed, so it still counts as the first child. The add-in's
    // own entry is named by appending its name: mnuAddinsUnload and tools give
    // mnuAddinsUnloadtools.
    EXPECT_EQ(namesUnder(unload),
              (std::vector<std::string>{"mnuAddinsUnloadNone", "mnuAddinsUnloadtools"}));
    modal.pushMessageBoxResult(id::OK);
    click("mnuAddinsLoaded");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::to_string(mb::OK | mb::ICONINFORMATION) + "|tools (" +
                              kToolsAddin.toStdString() + ")\n\nAdd-ins are loaded at start from " +
                              HostWindow::defaultAddinDirectory().toStdString());

    // Unloading from its own entry: the entry goes while Qt is still delivering its click.
    click("mnuAddinsUnloadtools");
    EXPECT_EQ(window->Manager()->findAddin("tools"), nullptr);
    // Forgetting the add-in is not enough: its library must also have left the process.
    EXPECT_FALSE(Module::isMapped(kToolsAddin.toStdString()));
    EXPECT_EQ(namesUnder(unload), std::vector<std::string>{"mnuAddinsUnloadNone"});
    EXPECT_TRUE(item("mnuAddinsUnloadNone")->Visible());
    EXPECT_EQ(namesUnder(item("mnuTools")), std::vector<std::string>{"mnuToolsWordWrap"});

    // A cancelled dialog loads nothing and says nothing.
    modal.pushOpenFileCancel();
    click("mnuAddinsLoad");
    EXPECT_TRUE(window->Manager()->AddinList().empty());
    // The one box is still the list of loaded add-ins shown earlier.
    EXPECT_EQ(boxes().size(), 1u);
}

// The file is given by a function because its path may lie in a temporary folder that exists only
// once the test runs. The cause is a fragment looked for in the message, not the whole of it.
struct LoadFailure {
    const char *label;
    QString (*file)(const QTemporaryDir &dir);
    const char *cause;
};

void PrintTo(const LoadFailure &failure, std::ostream *os) {
    *os << failure.label;
}

QString textFile(const QTemporaryDir &dir) {
    const QString path = dir.filePath(QStringLiteral("libnotes.so"));
    // The file is closed, and its text flushed, when this object goes out of scope at the return.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("These are notes, not a library; long enough for an ELF header.\n");
    return path;
}

// The rows fail at successively later stages: finding the file, reading its header, looking up the
// entry point and running it. Only the last has changed the host by then, so it is the one that
// tests the undoing.
const LoadFailure kLoadFailures[] = {
    {"missingFile", [](const QTemporaryDir &dir) { return dir.filePath("libgone.so"); },
     "the file does not exist"},
    {"textFile", textFile, "it is not a shared library (no ELF header)"},
    {"noEntry", [](const QTemporaryDir &) { return testAddin("noentry"); },
     "it exports no entry point HalvexAddinManagerPlugin"},
    // Inserts a menu, a sub-menu and a button before it throws: all of it must go again.
    {"entryThrowsAfterInserting", [](const QTemporaryDir &) { return testAddin("insertthrows"); },
     "its entry point raised an error: entry failed"},
};

// WithParamInterface is used rather than TestWithParam because the fixture already derives from
// ::testing::Test, and a second such base would make it ambiguous.
class HostLoadFailureTest : public HostWindowTest,
                            public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(HostLoadFailureTest, IsShownInAnErrorBoxAndLeavesTheHostAsItWas) {
    const QTemporaryDir dir;
    const QString path = GetParam().file(dir);
    // Taken before the load, as the standard for the comparison after the failure.
    const std::string before = menuText();

    // Two answers are needed, in the order of use: the file for the open dialog, then OK for the
    // error box.
    modal.pushOpenFile(path);
    modal.pushMessageBoxResult(id::OK);
    click("mnuAddinsLoad");

    ASSERT_EQ(boxes().size(), 1u);
    const std::string box = boxes()[0];
    EXPECT_TRUE(box.starts_with(std::to_string(mb::OK | mb::ICONERROR) +
                                "|Cannot load the add-in " + path.toStdString() + ": "))
        << box;
    EXPECT_NE(box.find(GetParam().cause), std::string::npos) << box;
    EXPECT_TRUE(window->Manager()->AddinList().empty());
    EXPECT_EQ(menuText(), before);
    EXPECT_TRUE(window->ControlBar()->visiblePanels().isEmpty());
    EXPECT_FALSE(Module::isMapped(path.toStdString()));
    // The host goes on: the next add-in loads.
    EXPECT_TRUE(window->loadAddin(kToolsAddin).Ok());
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Host, HostLoadFailureTest, ::testing::ValuesIn(kLoadFailures),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(HostWindowTest, ButtonHintsShowInTheStatusBarAndGoWithTheButton) {
    ASSERT_TRUE(window->loadAddin(kToolsAddin).Ok());
    QString error;
    THalvexButton *run = window->findToolbarButton("standard toolbar:run the tool", error);
    ASSERT_NE(run, nullptr) << error.toStdString();
    // The same button is found by number as by hint, and the toolbar's name matches whatever its
    // case.
    EXPECT_EQ(window->findToolbarButton("Standard Toolbar:1", error), run);

    // The events are sent straight to the button, so the result does not depend on where the real
    // mouse pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(run, &enter);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Run the tool");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(run, &leave);
    EXPECT_EQ(window->statusBar()->currentMessage(), "");

    // A button that goes while the mouse is on it leaves no hint behind.
    QApplication::sendEvent(run, &enter);
    // No Leave event is sent this time, so the hint must be cleared by the button's going. The run
    // pointer must not be used from here on.
    ASSERT_TRUE(window->unloadAddin("tools"));
    settle();
    EXPECT_EQ(window->statusBar()->currentMessage(), "");
}

TEST_F(HostWindowTest, ControlBarShowsOnlyWhileAToolbarHasButtons) {
    HostControlBar *bar = window->ControlBar();
    EXPECT_TRUE(bar->isHidden());

    ASSERT_TRUE(window->loadAddin(kToolsAddin).Ok());
    ASSERT_TRUE(window->loadAddin(kPaletteAddin).Ok());
    settle();
    EXPECT_FALSE(bar->isHidden());
    // Each add-in brings one visible toolbar, so the count falls from 2 to 1 to none as they are
    // unloaded, and the bar hides with the last.
    ASSERT_EQ(bar->visiblePanels().size(), 2);
    for (const QWidget *panel : bar->visiblePanels())
        EXPECT_TRUE(bar->rect().contains(panel->geometry())) << "a toolbar sticks out of the bar";

    ASSERT_TRUE(window->unloadAddin("palette"));
    settle();
    EXPECT_EQ(bar->visiblePanels().size(), 1);
    ASSERT_TRUE(window->unloadAddin("tools"));
    settle();
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(HostWindowTest, ANarrowWindowWrapsTheToolbarsAndKeepsEveryButtonInReach) {
    ASSERT_TRUE(window->loadAddin(kToolsAddin).Ok());
    ASSERT_TRUE(window->loadAddin(kPaletteAddin).Ok());
    settle();
    HostControlBar *bar = window->ControlBar();
    // Measured while both toolbars share a row. It serves twice: the wrapped bar must be higher,
    // and the widened one must return to exactly this height.
    const int oneRow = bar->height();

    window->resize(160, 400);
    settle();
    // A minimum width that kept the bar wider than 160 would make the wrapping checks below
    // meaningless, so the test stops here.
    ASSERT_LE(bar->width(), 160);
    const QList<QWidget *> panels = bar->visiblePanels();
    ASSERT_EQ(panels.size(), 2);
    // Side by side they need more than 160 px: the second goes under the first.
    EXPECT_GT(panels[1]->y(), panels[0]->y());
    for (const QWidget *panel : panels) {
        // The band around the panel is checked, not just the panel, so its border must fit in the
        // bar as well.
        EXPECT_TRUE(bar->rect().contains(TBandGeometry::bandAround(panel->geometry())))
            << "a toolbar sticks out of the bar";
        for (const QObject *child : panel->children()) {
            if (const auto *button = qobject_cast<const THalvexButton *>(child)) {
                // A button's geometry is relative to its panel, so its corner is mapped to the
                // bar's coordinates before the comparison.
                EXPECT_TRUE(bar->rect().contains(
                    QRect(panel->mapTo(bar, button->geometry().topLeft()), button->size())));
            }
        }
    }
    // The bar grows by a row and the text below it gives that room.
    EXPECT_GT(bar->height(), oneRow);
    // The editor must start at or below the bar's lower edge, or the added row would cover the
    // text.
    EXPECT_GE(window->editor()->y(), bar->y() + bar->height());

    window->resize(640, 400);
    settle();
    EXPECT_EQ(panels[1]->y(), panels[0]->y());
    EXPECT_EQ(bar->height(), oneRow);
}

// A button outside the window is put on screen only when it comes into view; the report and the
// command line's --click-button take it as shown all the same.
TEST_F(HostWindowTest, AButtonOutsideTheWindowIsReportedAndClickedAsShown) {
    ASSERT_TRUE(window->loadAddin(kPaletteAddin).Ok());
    settle();
    QString error;
    THalvexButton *lock = window->findToolbarButton("Palette:Lock the shapes", error);
    ASSERT_NE(lock, nullptr) << error.toStdString();
    // As narrow as the window goes: the toolbar's last button lies beyond its right edge.
    window->resize(1, 400);
    settle();
    // Makes sure the button really is out of view; otherwise the checks below would pass without
    // testing anything.
    ASSERT_TRUE(lock->outOfView()) << "window " << window->width() << ", button at "
                                   << lock->mapTo(window.get(), QPoint(0, 0)).x();
    // The word may not occur anywhere in the report, so no toolbar or button may be given as
    // hidden.
    EXPECT_EQ(describeToolbars(*window->Manager()).find("hidden"), std::string::npos)
        << describeToolbars(*window->Manager());

    std::ostringstream out;
    std::ostringstream err;
    HostScript script(*window, out, err);
    // The step is filled in by hand, which runs the same script code without parsing a command
    // line.
    HostStep step;
    step.kind = HostStep::Kind::ClickButton;
    step.argument = QStringLiteral("Palette:Lock the shapes");
    step.text = QStringLiteral("--click-button ") + step.argument;
    EXPECT_TRUE(script.runStep(step)) << err.str();
    settle();
    // The changed hint proves that the click reached the add-in, beyond runStep reporting success.
    EXPECT_EQ(lock->Hint(), "Unlock the shapes");

    window->resize(640, 400);
    settle();
    EXPECT_FALSE(lock->outOfView());
    EXPECT_TRUE(lock->isVisible());
}

TEST_F(HostWindowTest, SurvivesAnAddinRemovingTheHostsOwnItems) {
    // The contract lets an add-in remove and free the host's items; the window must not reach
    // for them afterwards.
    THToolServices *services = window->Manager()->ToolServices();
    // These are a sub-menu and two plain items. Each removal is asserted, because the steps below
    // prove nothing if an item is still there.
    for (const char *name : {"mnuAddinsUnload", "mnuEditUndo", "mnuToolsWordWrap"})
        ASSERT_TRUE(services->RemoveMenu(services->FindMenu(StringToHString(name)))) << name;

    // Typing changes what can be undone, and loading and unloading change the list of add-ins:
    // these are the moments when stale pointers to the removed items would be used.
    QTest::keyClicks(window->editor(), "typed");
    ASSERT_TRUE(window->loadAddin(kToolsAddin).Ok());
    ASSERT_TRUE(window->unloadAddin("tools"));
    const std::string menu = menuText();
    for (const char *name : {"mnuAddinsUnload", "mnuEditUndo", "mnuToolsWordWrap"})
        EXPECT_EQ(menu.find(name), std::string::npos) << name;
    // Redo was not removed, so finding it shows that the menu text is not simply empty.
    EXPECT_NE(menu.find("mnuEditRedo"), std::string::npos);
}

TEST_F(HostWindowTest, ClosingAChangedDocumentAsksFirst) {
    // Closes the window three times with different answers. The first two must leave it open with
    // the draft unsaved, so that the next close asks again.
    const QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    QTest::keyClicks(window->editor(), "draft");
    EXPECT_TRUE(window->windowTitle().startsWith("Untitled[*]"));
    EXPECT_TRUE(window->isWindowModified());

    modal.pushMessageBoxResult(id::CANCEL);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());

    // Yes with an untitled document asks for a name; a cancelled name keeps the window.
    modal.pushMessageBoxResult(id::YES);
    modal.pushOpenFileCancel();
    EXPECT_FALSE(window->close());

    modal.pushMessageBoxResult(id::YES);
    // The name for saving is answered through the same queue as a file to open.
    modal.pushOpenFile(path);
    EXPECT_TRUE(window->close());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "draft");
    // One question for each close; the file dialogs are not counted here.
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[0], std::to_string(mb::YESNOCANCEL | mb::ICONQUESTION) +
                              "|Save the changes to Untitled?");
}

TEST_F(HostWindowTest, OpensAndSavesTextFiles) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("letter.txt");
    {
        // The inner block closes the file, so its text is on disk before the host opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Dear add-in,\n");
    }
    modal.pushOpenFile(path);
    click("mnuFileOpen");
    EXPECT_EQ(window->editor()->toPlainText(), "Dear add-in,\n");
    EXPECT_TRUE(window->windowTitle().startsWith("letter.txt[*]"));

    // Opening leaves the cursor at the start, so without this move the typed word would land
    // before "Dear".
    window->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->editor(), "thanks");
    // No answer is queued: a document that already has a path is saved there without a dialog, and
    // one would fail the test in TearDown.
    click("mnuFileSave");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Dear add-in,\nthanks");
    EXPECT_FALSE(window->isWindowModified());

    // A file that cannot be read is reported and the document stays.
    modal.pushOpenFile(dir.filePath("missing.txt"));
    modal.pushMessageBoxResult(id::OK);
    click("mnuFileOpen");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].starts_with(std::to_string(mb::OK | mb::ICONERROR) +
                                       "|Cannot open file " +
                                       dir.filePath("missing.txt").toStdString()));
    // The path must still be that of letter.txt, or the next save would go to the file that could
    // not be opened.
    EXPECT_EQ(window->documentPath(), path);
}

} // namespace

} // namespace hosttest
