// A host window such as the add-in runtime serves (File, Edit, Tools and Help menus of its own,
// an image list, a control bar for add-in toolbars, a status bar), with its manager, and the
// fixture that loads the test add-ins into it.
#pragma once

#include "addin/AddinManager.h"
#include "addin/AddinRegistry.h"
#include "addin/ButtonMain.h"
#include "addin/MenuItemMain.h"
#include "addin/ToolServices.h"
#include "addin/addins/Probe.h"
#include "platform/ImageList.h"
#include "platform/Menus.h"
#include "support/ScriptedModalServices.h"

#include <QMainWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace addintest {

// The full path of lib<name>.so among the test add-ins.
std::string addinPath(const std::string &name);

// What the add-ins note (entries, exit procedures, clicks); they get it as User.
class Journal {
public:
    TProbeJournal link{&Journal::note, this};
    std::vector<std::string> lines;

    bool has(const std::string &line) const;

private:
    static void note(void *self, const char *text);
};

class THostForm : public QMainWindow, public halvex::Component {
public:
    explicit THostForm(halvex::ModalServices &modal);
    ~THostForm() override;

    halvex::THalvexAddinManager *Manager = nullptr;
    halvex::TMenu *MainMenu = nullptr;
    halvex::ImageList *Images = nullptr;
    QWidget *ControlBar = nullptr;
    halvex::TMenuItem *mnuFile = nullptr;
    halvex::TMenuItem *mnuOpen = nullptr;
    halvex::TMenuItem *mnuSave = nullptr;
    halvex::TMenuItem *mnuEdit = nullptr;
    halvex::TMenuItem *mnuTools = nullptr;
    halvex::TMenuItem *mnuOptions = nullptr;
    halvex::TMenuItem *mnuHelp = nullptr;
    halvex::TMenuItem *mnuAbout = nullptr;

private:
    halvex::TMenuItem *item(const char *name, const char *caption, halvex::TMenuItem *parent);
};

class AddinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads lib<name>.so into the host; the test fails when it does not load.
    const TProbe &load(const std::string &name);
    // The probe table of a loaded add-in.
    const TProbe &probeOf(const std::string &name) const;
    // The runtime's record of a loaded add-in; the test fails when there is none.
    halvex::TAddinRecord *record(const std::string &name) const;
    // Runs code as the add-in of that name runs, so that what it inserts is counted as its own.
    void asAddin(const std::string &name, const std::function<void()> &code);
    // Destroys the host window with its manager, which unloads every add-in.
    void destroyForm();
    // The host's wrapper of one of its own items.
    halvex::THMenuItemMain *wrapperOf(const halvex::TMenuItem *item) const;
    // The host's side of what an add-in got back.
    halvex::THMenuItemMain *menuMain(THMenuItem *item) const;
    halvex::THButtonMain *buttonMain(THButtonItem *item) const;
    // Message boxes shown so far, as "caption|flags|text".
    std::vector<std::string> messageBoxes() const;

    halvex::ScriptedModalServices modal;
    Journal journal;
    std::unique_ptr<THostForm> form;
    halvex::THalvexAddinManager *manager = nullptr;
    std::vector<std::string> loadedPaths;
};

} // namespace addintest
