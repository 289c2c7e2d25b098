/*
 * Builds a small host window with menus, an image list and a control bar, and gives each test an
 * add-in manager bound to it. SetUp makes the form and hands the manager the journal's link; load
 * then goes through the manager, remembers the path and returns the add-in's probe table, through
 * which tests call the runtime from the add-in's side. TearDown destroys the form first and only
 * then checks that no loaded library is still mapped and that no modal call came unexpectedly.
 */
#include "AddinFixture.h"

#include "controls/TControlBar.h"
#include "platform/Module.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace halvex;

namespace addintest {

std::string addinPath(const std::string &name) {
    return std::string(HALVEX_TEST_ADDIN_DIR) + "/lib" + name + ".so";
}

bool Journal::has(const std::string &line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// self is the address that link was given when the Journal was constructed, so a copied Journal
// would still write into the one it was copied from.
void Journal::note(void *self, const char *text) {
    static_cast<Journal *>(self)->lines.emplace_back(text);
}

THostForm::THostForm(ModalServices &modal) {
    setObjectName("HostForm");
    setWindowTitle("Halvex Host");
    resize(520, 320);
    Manager = new THalvexAddinManager(this);
    Manager->SetName("HalvexAddinManager1");
    Images = new ImageList(16, 16, this);
    Images->SetName("Images");
    MainMenu = new TMenu(this);
    MainMenu->SetName("MainMenu");
    MainMenu->setMenuBar(menuBar());
    MainMenu->SetImages(Images);
    TMenuItem *root = MainMenu->Items();
    mnuFile = item("mnuFile", "&File", root);
    mnuOpen = item("mnuOpen", "&Open...", mnuFile);
    mnuSave = item("mnuSave", "&Save", mnuFile);
    mnuEdit = item("mnuEdit", "&Edit", root);
    mnuTools = item("mnuTools", "&Tools", root);
    mnuOptions = item("mnuOptions", "&Options...", mnuTools);
    mnuHelp = item("mnuHelp", "&Help", root);
    mnuAbout = item("mnuAbout", "&About", mnuHelp);
    mnuOpen->SetHint("Opens a file");

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ControlBar = new TControlBar(central);
    ControlBar->setObjectName("ControlBar");
    ControlBar->setFixedHeight(30);
    layout->addWidget(ControlBar);
    auto *editor = new QPlainTextEdit(central);
    editor->setPlainText("The host's own document.");
    layout->addWidget(editor);
    setCentralWidget(central);
    statusBar()->showMessage("Ready");

    // The manager gets its services, menu, images and control bar before Loaded, and the host's
    // menu items exist by then: an item added to the menu later has no wrapper.
    Manager->setModalServices(&modal);
    Manager->SetMenu(MainMenu);
    Manager->SetImageList(Images);
    Manager->SetControlBar(ControlBar);
    Manager->Loaded();
}

THostForm::~THostForm() {
    // Called in the body, so ahead of the base destructors and before QMainWindow deletes its
    // child widgets.
    Destroying();
}

// The form goes to the constructor, while parent only decides the place in the menu. Items are
// appended, so mnuOpen is item 0 of mnuFile and mnuSave item 1.
TMenuItem *THostForm::item(const char *name, const char *caption, TMenuItem *parent) {
    auto *menuItem = new TMenuItem(this);
    menuItem->SetName(name);
    menuItem->SetCaption(caption);
    parent->Add(menuItem);
    return menuItem;
}

void AddinTest::SetUp() {
    halvex::testing::ensureApplication();
    QApplication::setApplicationDisplayName("Halvex Host");
    form = std::make_unique<THostForm>(modal);
    manager = form->Manager;
    manager->SetUser(&journal.link);
}

void AddinTest::TearDown() {
    // Must come first: the libraries are unmapped only when the manager goes, and exit procedures
    // may still write to the journal or call the modal services.
    destroyForm();
    for (const std::string &path : loadedPaths)
        EXPECT_FALSE(Module::isMapped(path)) << path << " is still mapped";
    EXPECT_FALSE(modal.hadUnexpectedCalls());
}

const TProbe &AddinTest::load(const std::string &name) {
    const std::string path = addinPath(name);
    const TAddinLoadResult result = manager->loadAddin(path);
    // Recorded before the result is looked at, so a library that failed to load must be gone at
    // TearDown too.
    loadedPaths.push_back(path);
    if (!result)
        throw std::runtime_error("loading " + name + " failed: " + result.Message);
    return probeOf(name);
}

// Throws instead of asserting because a reference has to be returned. Calls through the table need
// the add-in to be still loaded.
const TProbe &AddinTest::probeOf(const std::string &name) const {
    const TAddinRecord *addin = manager->registry().find(name);
    if (!addin)
        throw std::runtime_error(name + " is not loaded");
    auto table = reinterpret_cast<TProbeTableFunction>(addin->Handle.symbol(kProbeTableSymbol));
    if (!table)
        throw std::runtime_error(name + " has no probe table");
    return *table();
}

void AddinTest::asAddin(const std::string &name, const std::function<void()> &code) {
    TAddinRecord *addin = manager->registry().find(name);
    // A failed ASSERT leaves only this helper; the calling test goes on without code having run.
    ASSERT_NE(addin, nullptr) << name;
    const std::optional<std::string> error = manager->registry().call(addin, "a test", code);
    EXPECT_FALSE(error) << *error;
}

TAddinRecord *AddinTest::record(const std::string &name) const {
    TAddinRecord *addin = manager->registry().find(name);
    EXPECT_NE(addin, nullptr) << name << " is not loaded";
    return addin;
}

// Harmless when repeated, so a test may call it early and TearDown calls it again; manager is
// cleared because it belonged to the form.
void AddinTest::destroyForm() {
    form.reset();
    manager = nullptr;
}

THMenuItemMain *AddinTest::wrapperOf(const TMenuItem *item) const {
    return manager->registry().menuOf(item);
}

THMenuItemMain *AddinTest::menuMain(THMenuItem *item) const {
    return manager->registry().knownMenu(item);
}

THButtonMain *AddinTest::buttonMain(THButtonItem *item) const {
    return manager->registry().knownButton(item);
}

std::vector<std::string> AddinTest::messageBoxes() const {
    std::vector<std::string> boxes;
    for (const auto &call : modal.callsOf(ScriptedModalServices::CallKind::MessageBox))
        boxes.push_back(call.caption.toStdString() + "|" + std::to_string(call.flags) + "|" +
                        call.text.toStdString());
    return boxes;
}

} // namespace addintest
