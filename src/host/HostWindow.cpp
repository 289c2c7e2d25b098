/*
 * Builds a small text editor around an add-in manager and keeps its menus, document and recovery
 * copy in step. The constructor creates the manager before the menu, images and bar it is given,
 * and calls Loaded() once the callbacks are set. Loading, unloading and holding back end in
 * updateAddinsMenu(), which rebuilds the changing entries. Document signals drive the title, the
 * Edit menu and a timer that writes the recovery copy; the manager's callback writes it early when
 * an add-in is about to run. The list of libraries is computed anew from three sources whenever it
 * is asked for.
 */
#include "host/HostWindow.h"

#include "addin/PascalAddin.h"
#include "controls/HalvexButton.h"
#include "host/HostControlBar.h"
#include "host/HostReport.h"
#include "host/HostSession.h"
#include "platform/ImageList.h"
#include "platform/Menus.h"
#include "platform/ModalServices.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#ifndef HALVEX_VERSION
// Used when the build does not define a version.
#define HALVEX_VERSION "0"
#endif
#ifndef HALVEX_ADDIN_DIR_FROM_BIN
// Relative to the folder of the executable, not to the working directory; defaultAddinDirectory()
// joins the two.
#define HALVEX_ADDIN_DIR_FROM_BIN "../lib/halvex/addins"
#endif

namespace halvex {

namespace {

constexpr std::uint16_t kCtrl = kShortCutCtrl;
constexpr std::uint16_t kShift = kShortCutShift;

QString title() {
    return QGuiApplication::applicationDisplayName();
}

// A single ampersand in a caption marks the next letter as a shortcut and is not shown. Doubled it
// shows as itself: R&D becomes R&&D.
QString escapeMnemonics(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

HostWindow::HostWindow(ModalServices &modal, QWidget *parent) : QMainWindow(parent), modal_(modal) {
    setObjectName(QStringLiteral("HostWindow"));
    resize(640, 420);

    // The manager first: components go in order of creation, and unloading the add-ins needs
    // the menu and the image list they inserted into.
    manager_ = new THalvexAddinManager(this);
    manager_->SetName("HalvexAddinManager1");
    images_ = new halvex::ImageList(16, 16, this);
    images_->SetName("ImageList1");
    mainMenu_ = new TMenu(this);
    mainMenu_->SetName("MainMenu1");
    mainMenu_->setMenuBar(menuBar());
    mainMenu_->SetImages(images_);

    // Items go under this root; its direct children become the headings of the menu bar.
    TMenuItem *root = mainMenu_->Items();
    TMenuItem *file = item(root, "mnuFile", "&File", "Documents");
    item(file, "mnuFileNew", "&New", "Starts a new, empty document", &HostWindow::mnuFileNewClick,
         kCtrl | 'N');
    item(file, "mnuFileOpen", "&Open...", "Opens a text file", &HostWindow::mnuFileOpenClick,
         kCtrl | 'O');
    mnuFileSave_ = item(file, "mnuFileSave", "&Save", "Saves the document",
                        &HostWindow::mnuFileSaveClick, kCtrl | 'S');
    item(file, "mnuFileSaveAs", "Save &As...", "Saves the document under a new name",
         &HostWindow::mnuFileSaveAsClick, kCtrl | kShift | 'S');
    item(file, "mnuFileSep1", "-", "");
    item(file, "mnuFileExit", "E&xit", "Closes the window", &HostWindow::mnuFileExitClick,
         kCtrl | 'Q');

    TMenuItem *edit = item(root, "mnuEdit", "&Edit", "Editing");
    mnuEditUndo_ = item(edit, "mnuEditUndo", "&Undo", "Takes back the last change",
                        &HostWindow::mnuEditUndoClick, kCtrl | 'Z');
    mnuEditRedo_ = item(edit, "mnuEditRedo", "&Redo", "Makes the change again",
                        &HostWindow::mnuEditRedoClick, kCtrl | 'Y');
    item(edit, "mnuEditSep1", "-", "");
    mnuEditCut_ = item(edit, "mnuEditCut", "Cu&t", "Moves the selection to the clipboard",
                       &HostWindow::mnuEditCutClick, kCtrl | 'X');
    mnuEditCopy_ = item(edit, "mnuEditCopy", "&Copy", "Copies the selection to the clipboard",
                        &HostWindow::mnuEditCopyClick, kCtrl | 'C');
    item(edit, "mnuEditPaste", "&Paste", "Inserts the clipboard's text",
         &HostWindow::mnuEditPasteClick, kCtrl | 'V');
    item(edit, "mnuEditSep2", "-", "");
    item(edit, "mnuEditSelectAll", "Select &All", "Selects the whole document",
         &HostWindow::mnuEditSelectAllClick, kCtrl | 'A');

    // Add-ins insert their own items here; the host's only tool is the word wrap.
    TMenuItem *tools = item(root, "mnuTools", "&Tools", "Tools");
    mnuToolsWordWrap_ =
        item(tools, "mnuToolsWordWrap", "&Word Wrap", "Breaks long lines at the window's edge",
             &HostWindow::mnuToolsWordWrapClick);

    TMenuItem *addins = item(root, "mnuAddins", "&Add-ins", "Add-ins");
    item(addins, "mnuAddinsLoad", "&Load Add-in...", "Loads an add-in library (lib*.so)",
         &HostWindow::mnuAddinsLoadClick);
    mnuAddinsUnload_ = item(addins, "mnuAddinsUnload", "&Unload", "Unloads a loaded add-in");
    // A placeholder for the empty list. updateAddinsMenu() shows it only while no add-in is
    // loaded, and it is disabled so that it cannot be clicked.
    mnuAddinsUnloadNone_ = item(mnuAddinsUnload_, "mnuAddinsUnloadNone", "(none loaded)", "");
    mnuAddinsUnloadNone_->SetEnabled(false);
    mnuAddinsHeldBack_ = item(addins, "mnuAddinsHeldBack", "&Held Back",
                              "Add-ins that are not loaded until you allow them again");
    mnuAddinsHeldBackNone_ =
        item(mnuAddinsHeldBack_, "mnuAddinsHeldBackNone", "(none held back)", "");
    mnuAddinsHeldBackNone_->SetEnabled(false);
    item(addins, "mnuAddinsSep1", "-", "");
    item(addins, "mnuAddinsLoaded", "&Which Are Loaded...",
         "Lists the add-ins found, loaded, held back or refused; holds them back or allows them",
         &HostWindow::mnuAddinsLoadedClick);

    TMenuItem *help = item(root, "mnuHelp", "&Help", "Help");
    item(help, "mnuHelpAbout", "&About", "Shows the program's version and where add-ins are found",
         &HostWindow::mnuHelpAboutClick);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    controlBar_ = new HostControlBar(central);
    layout->addWidget(controlBar_);
    editor_ = new QPlainTextEdit(central);
    editor_->setObjectName(QStringLiteral("Editor"));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(editor_);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // The bar passes an empty hint when there is nothing to say, and that clears the status line
    // instead of showing a blank message.
    controlBar_->OnHint = [this](const QString &hint) {
        if (hint.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(hint);
    };

    // The three signals share one slot, which ignores their arguments and reads the editor's state
    // afresh, so the order in which they arrive does not matter.
    connect(editor_, &QPlainTextEdit::undoAvailable, this, [this] { updateEditMenu(); });
    connect(editor_, &QPlainTextEdit::redoAvailable, this, [this] { updateEditMenu(); });
    connect(editor_, &QPlainTextEdit::copyAvailable, this, [this] { updateEditMenu(); });
    connect(editor_->document(), &QTextDocument::modificationChanged, this,
            [this] { updateTitle(); });
    // No signal has fired yet, so the menu and the title get their first state by hand.
    updateEditMenu();
    updateTitle();

    // The recovery copy: a while after the last edit, not at every key.
    recoveryTimer_.setSingleShot(true);
    // Each further edit restarts the two seconds: edits at 0 and 1500 ms lead to one copy at 3500
    // ms.
    recoveryTimer_.setInterval(2000);
    connect(&recoveryTimer_, &QTimer::timeout, this, [this] { writeRecovery(); });
    connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] {
        // Contents also change when a file is loaded; without the modified test an untouched
        // document could get a recovery copy.
        if (!recoveryFile_.isEmpty() && editor_->document()->isModified())
            recoveryTimer_.start();
    });
    // The flag turns false on saving, opening and starting anew, and also when undo leads back to
    // the saved state. In these cases the copy has nothing left to protect.
    connect(editor_->document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!modified)
            removeRecovery();
    });

    // The manager gets its collaborators and callbacks before Loaded() below, so that they are in
    // place when it runs.
    manager_->setModalServices(&modal_);
    manager_->SetMenu(mainMenu_);
    manager_->SetImageList(images_);
    manager_->SetControlBar(controlBar_);
    manager_->OnGetRegLocation = [](THalvexAddinManager *, std::string &location) {
        location = registryLocation().toStdString();
    };
    manager_->OnGetHandle = [this](THalvexAddinManager *, std::int32_t &handle) {
        handle = static_cast<std::int32_t>(winId());
    };
    // Add-in code is what may take the host down: the text typed since the last copy is saved
    // before it runs, and a call that took too long is told once it is back.
    manager_->OnBeforeAddinCall = [this](THalvexAddinManager *) {
        // A running timer means that there are edits not yet copied. When it is idle the write is
        // skipped, so frequent add-in calls do not rewrite the file each time.
        if (recoveryTimer_.isActive()) {
            recoveryTimer_.stop();
            writeRecovery();
        }
    };
    manager_->OnAfterAddinCall = [this](THalvexAddinManager *) { showSlowCalls(); };
    manager_->Loaded();
}

// Cuts the links back into this object first: callbacks, timer, editor signals and the bar's hint.
// Objects that live longer could otherwise call into a window that is half gone.
HostWindow::~HostWindow() {
    // The add-ins are unloaded after this window's members are gone.
    manager_->OnBeforeAddinCall = nullptr;
    manager_->OnAfterAddinCall = nullptr;
    manager_->OnCheckAddin = nullptr;
    recoveryTimer_.stop();
    // The editor outlives the menu items its signals would update.
    editor_->disconnect(this);
    editor_->document()->disconnect(this);
    controlBar_->OnHint = nullptr;
    // deleteLater() may not have run yet for these entries. The guarded pointer is null for those
    // already freed, and deleting null does nothing.
    for (const QPointer<TMenuItem> &entry : retiredEntries_)
        delete entry.data();
    Destroying();
}

// With the fallback path, an executable in /usr/bin gives /usr/lib/halvex/addins; cleanPath
// resolves the "..".
QString HostWindow::defaultAddinDirectory() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(HALVEX_ADDIN_DIR_FROM_BIN));
}

// Lies under the configuration location, apart from the state folder that HostSession uses,
// because these are settings to keep.
QString HostWindow::registryLocation() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/halvex/addin-host");
}

// Makes an item with this window as its owner and hangs it under the given parent. Headings and
// separators pass no handler and so get no OnClick.
TMenuItem *HostWindow::item(TMenuItem *parent, const char *name, const char *caption,
                            const char *hint, void (HostWindow::*handler)(TMenuItem *),
                            std::uint16_t shortCut) {
    auto *menuItem = new TMenuItem(this);
    menuItem->SetName(name);
    menuItem->SetCaption(QString::fromUtf8(caption));
    menuItem->SetHint(QString::fromUtf8(hint));
    menuItem->SetShortCut(shortCut);
    if (handler) {
        menuItem->OnClick = [this, handler](TMenuItem *sender) {
            // No exception may reach Qt's event loop: it becomes the standard error report.
            try {
                (this->*handler)(sender);
            } catch (const std::exception &error) {
                showError(QString::fromUtf8(error.what()));
            }
        };
    }
    // Added last, so the item already has its name, caption and handler when it joins the menu.
    parent->Add(menuItem);
    return menuItem;
}

void HostWindow::showError(const QString &message) {
    modal_.messageBox(this, message, title(), mb::OK | mb::ICONERROR);
}

// ---------------------------------------------------------------------------------------------
// Add-ins

void HostWindow::showLoadError(const TAddinLoadResult &result) {
    // A refusal because others can write to the file gets the option's name added; other messages
    // are shown as they came.
    QString message = QString::fromStdString(result.Message);
    if (result.Error == TAddinLoadError::WritableByOthers)
        message += QStringLiteral(
            ".\nStart the host with --allow-writable-addins to load it all the same.");
    showError(message);
}

// The result is kept on success as well, so that it replaces an earlier refusal of the same file.
// The menu is rebuilt either way.
TAddinLoadResult HostWindow::loadAddin(const QString &path) {
    const TAddinLoadResult result = manager_->loadAddin(path.toStdString());
    rememberResult(result);
    if (!result)
        showLoadError(result);
    updateAddinsMenu();
    return result;
}

// Each failed library gets its own message box, while the menu is rebuilt once after the last of
// them.
std::vector<TAddinLoadResult> HostWindow::loadAddinDirectory(const QString &directory) {
    const std::vector<TAddinLoadResult> results = manager_->loadAddins(directory.toStdString());
    for (const TAddinLoadResult &result : results) {
        rememberResult(result);
        if (!result)
            showLoadError(result);
    }
    updateAddinsMenu();
    return results;
}

// False can mean an unknown name as well as an add-in that stays loaded. The menu is rebuilt in
// both cases, as it is drawn from the manager's list.
bool HostWindow::unloadAddin(const QString &name) {
    const bool unloaded = manager_->UnloadAddin(name.toStdString());
    updateAddinsMenu();
    return unloaded;
}

// Throws out the entries made last time and makes new ones from the current lists, so no caller
// has to say what changed.
void HostWindow::updateAddinsMenu() {
    // Drops the pointers whose items Qt has freed since the last call, which keeps this list from
    // growing.
    std::erase_if(retiredEntries_, [](const QPointer<TMenuItem> &entry) { return !entry; });
    for (auto *entries : {&unloadEntries_, &heldBackEntries_}) {
        for (QPointer<TMenuItem> &entry : *entries) {
            if (!entry)
                continue;
            // Taken out of its menu at once, so the old entry no longer shows although the object
            // lives a little longer.
            if (entry->Parent())
                entry->Parent()->Remove(entry);
            // It may be the item being clicked, whose action Qt is still delivering.
            entry->deleteLater();
            // Kept here until it is freed, so that the destructor can delete an entry whose
            // delayed deletion never came.
            retiredEntries_.push_back(entry);
        }
        entries->clear();
    }
    if (mnuAddinsHeldBack_) {
        const auto &held = heldBack_.entries();
        if (mnuAddinsHeldBackNone_)
            mnuAddinsHeldBackNone_->SetVisible(held.empty());
        for (const HeldBack::Entry &library : held) {
            auto *entry = new TMenuItem();
            entry->SetCaption(escapeMnemonics(QFileInfo(library.Path).fileName()));
            entry->SetHint(QStringLiteral("Allows %1 again (held back: %2)")
                               .arg(library.Path, library.Reason));
            // A copy, because allowing the library changes the held-back list that the loop
            // variable refers to. The handler still needs the path for its message afterwards.
            const QString path = library.Path;
            entry->OnClick = [this, path](TMenuItem *) {
                if (allowAgain(path))
                    statusBar()->showMessage(
                        QStringLiteral("%1 is allowed again; load it with Add-ins > Load Add-in.")
                            .arg(path));
            };
            mnuAddinsHeldBack_->Add(entry);
            heldBackEntries_.emplace_back(entry);
        }
    }
    if (!mnuAddinsUnload_)
        return;
    const auto &addins = manager_->AddinList();
    if (mnuAddinsUnloadNone_)
        mnuAddinsUnloadNone_->SetVisible(addins.empty());
    for (const auto &addin : addins) {
        // Also copied into the handler below: unloading ends the add-in that the text came from,
        // while the click is still being handled.
        const QString name = QString::fromStdString(addin->Name);
        // No owner: the Unload item frees it, or this window when it was taken out.
        auto *entry = new TMenuItem();
        const std::string componentName = "mnuAddinsUnload" + addin->Name;
        // An add-in's name may contain characters that no component name allows. The entry then
        // stays unnamed and findMenuItem() cannot find it by name, but it still shows and works.
        if (Component::isValidIdentifier(componentName))
            entry->SetName(componentName);
        entry->SetCaption(escapeMnemonics(name));
        entry->SetHint(QStringLiteral("Unloads the add-in %1 (%2)")
                           .arg(name, QString::fromStdString(addin->Path)));
        entry->OnClick = [this, name](TMenuItem *) { unloadAddin(name); };
        mnuAddinsUnload_->Add(entry);
        unloadEntries_.emplace_back(entry);
    }
}

// Walks the tree depth first with its own stack and returns the first match in the order the menus
// are read. The root itself is never returned.
TMenuItem *HostWindow::findMenuItem(const QString &name) const {
    const std::string wanted = name.toStdString();
    std::vector<TMenuItem *> pending{mainMenu_->Items()};
    while (!pending.empty()) {
        TMenuItem *current = pending.back();
        pending.pop_back();
        if (current != mainMenu_->Items() && sameText(current->Name(), wanted))
            return current;
        // Pushed backwards so that the first child is taken off first: children A and B go on as
        // B, A and come off as A, B.
        for (int i = current->Count(); i-- > 0;)
            pending.push_back(current->Items(i));
    }
    return nullptr;
}

THalvexButton *HostWindow::findToolbarButton(const QString &reference, QString &error) const {
    // Splits at the first colon, so Main:Save: all looks for the button "Save: all" in the toolbar
    // "Main". The button part may hold colons, the toolbar part may not.
    const qsizetype colon = reference.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        error = QStringLiteral("%1 names no button; write TOOLBAR:BUTTON").arg(reference);
        return nullptr;
    }
    const QString toolbar = reference.left(colon);
    const QString button = reference.mid(colon + 1);
    const TAddinPanel *panel = manager_->toolbarPanel(toolbar.toStdString());
    if (!panel) {
        error = QStringLiteral("there is no add-in toolbar named \"%1\"").arg(toolbar);
        return nullptr;
    }
    const std::vector<THalvexButton *> buttons = buttonsInRow(*panel);
    bool isNumber = false;
    const int number = button.toInt(&isNumber);
    // A number is taken as a position and never tried as text, so a button whose hint is "3"
    // cannot be named by that hint.
    if (isNumber) {
        // Positions count from 1 as in the toolbar report: Main:3 gives buttons[2], and 0 or a
        // number beyond the row is an error.
        if (number >= 1 && number <= static_cast<int>(buttons.size()))
            return buttons[static_cast<std::size_t>(number - 1)];
        error = QStringLiteral("the toolbar \"%1\" has no button %2 (it has %3)")
                    .arg(toolbar)
                    .arg(number)
                    .arg(buttons.size());
        return nullptr;
    }
    // Ignores case and takes the first match in row order; a later button with the same text can
    // still be named by its number.
    for (THalvexButton *candidate : buttons) {
        if (candidate->Hint().compare(button, Qt::CaseInsensitive) == 0 ||
            candidate->Caption().compare(button, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    error = QStringLiteral("the toolbar \"%1\" has no button with the hint or caption \"%2\"")
                .arg(toolbar, button);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The document

void HostWindow::updateTitle() {
    const QString name =
        documentPath_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(documentPath_).fileName();
    // Qt replaces [*] with an asterisk while the window is marked modified and with nothing
    // otherwise, so the title need not be rebuilt by hand for that.
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(name, title()));
    setWindowModified(editor_->document()->isModified());
}

// Undo and redo follow the document's history, cut and copy the selection. Run after each signal
// from the editor, it also serves for the first set-up.
void HostWindow::updateEditMenu() {
    const bool selection = editor_->textCursor().hasSelection();
    if (mnuEditUndo_)
        mnuEditUndo_->SetEnabled(editor_->document()->isUndoAvailable());
    if (mnuEditRedo_)
        mnuEditRedo_->SetEnabled(editor_->document()->isRedoAvailable());
    if (mnuEditCut_)
        mnuEditCut_->SetEnabled(selection);
    if (mnuEditCopy_)
        mnuEditCopy_->SetEnabled(selection);
}

bool HostWindow::openDocument(const QString &path) {
    // Opened before the editor is touched, so a file that cannot be opened leaves the current
    // document and its path as they are.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString()));
        return false;
    }
    editor_->setPlainText(QString::fromUtf8(file.readAll()));
    documentPath_ = path;
    editor_->document()->setModified(false);
    // Needed although the modified signal also updates the title: that signal does not fire when
    // the flag was already false, and the name would stay the old one.
    updateTitle();
    return true;
}

bool HostWindow::saveDocument(const QString &path) {
    // Writes to a temporary file that replaces the target on commit, so a failed write leaves the
    // previous contents on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        showError(QStringLiteral("Cannot create file %1: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = editor_->toPlainText().toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        showError(QStringLiteral("Stream write error: %1 (%2)").arg(path, file.errorString()));
        return false;
    }
    // Taken over only after the commit, so a failed save under a new name keeps the old path.
    // Clearing the modified flag next also removes the recovery copy through its signal.
    documentPath_ = path;
    editor_->document()->setModified(false);
    updateTitle();
    return true;
}

// True means that the caller may drop the current text: it was unmodified, has been saved, or the
// user gave it up.
bool HostWindow::maybeSave() {
    if (!editor_->document()->isModified())
        return true;
    const QString name =
        documentPath_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(documentPath_).fileName();
    switch (modal_.messageBox(this, QStringLiteral("Save the changes to %1?").arg(name), title(),
                              mb::YESNOCANCEL | mb::ICONQUESTION)) {
    case id::YES:
        if (documentPath_.isEmpty()) {
            mnuFileSaveAsClick(nullptr);
            // Save As returns nothing, so the flag tells how it went: after a cancelled dialog or
            // a failed write the document is still modified, and the caller must stop.
            return !editor_->document()->isModified();
        }
        return saveDocument(documentPath_);
    case id::NO:
        return true;
    // Cancel, like any other answer than yes or no, keeps the document open.
    default:
        return false;
    }
}

void HostWindow::closeEvent(QCloseEvent *event) {
    if (maybeSave()) {
        // Saved, or the user let the changes go: nothing is left to recover.
        recoveryTimer_.stop();
        // Has to be called here: after the answer "no" the document stays modified, so no signal
        // would remove the copy.
        removeRecovery();
        event->accept();
    } else
        event->ignore();
}

void HostWindow::mnuFileNewClick(TMenuItem *) {
    if (!maybeSave())
        return;
    // Reached only when maybeSave() agreed. The path is cleared too, so that the next save asks
    // for a name instead of overwriting the old file.
    editor_->clear();
    documentPath_.clear();
    editor_->document()->setModified(false);
    updateTitle();
}

void HostWindow::mnuFileOpenClick(TMenuItem *) {
    if (!maybeSave())
        return;
    const std::optional<QString> path = modal_.openFile(
        this, {QStringLiteral("txt"), QStringLiteral("Text Files|*.txt|All Files|*"), QString()});
    if (path)
        openDocument(*path);
}

void HostWindow::mnuFileSaveClick(TMenuItem *sender) {
    if (documentPath_.isEmpty())
        mnuFileSaveAsClick(sender);
    else
        saveDocument(documentPath_);
}

void HostWindow::mnuFileSaveAsClick(TMenuItem *) {
    const std::optional<QString> path =
        modal_.openFile(this, {QStringLiteral("txt"),
                               QStringLiteral("Text Files|*.txt|All Files|*"), documentPath_});
    if (path)
        saveDocument(*path);
}

void HostWindow::mnuFileExitClick(TMenuItem *) {
    close();
}

void HostWindow::mnuEditUndoClick(TMenuItem *) {
    editor_->undo();
}

void HostWindow::mnuEditRedoClick(TMenuItem *) {
    editor_->redo();
}

void HostWindow::mnuEditCutClick(TMenuItem *) {
    editor_->cut();
}

void HostWindow::mnuEditCopyClick(TMenuItem *) {
    editor_->copy();
}

void HostWindow::mnuEditPasteClick(TMenuItem *) {
    editor_->paste();
}

void HostWindow::mnuEditSelectAllClick(TMenuItem *) {
    editor_->selectAll();
}

void HostWindow::mnuToolsWordWrapClick(TMenuItem *sender) {
    // The item's own check mark is the only record of this setting, so it is flipped first and the
    // editor then follows it.
    const bool wrap = !sender->Checked();
    sender->SetChecked(wrap);
    editor_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void HostWindow::mnuAddinsLoadClick(TMenuItem *) {
    const std::optional<QString> path = modal_.openFile(
        this, {QStringLiteral("so"), QStringLiteral("Add-in Libraries|*.so|All Files|*"),
               defaultAddinDirectory() + QLatin1Char('/')});
    if (path)
        loadAddin(*path);
}

void HostWindow::mnuAddinsLoadedClick(TMenuItem *) {
    // The dialog waits in its own event loop for someone to close it. Otherwise the same facts go
    // out as one text through the modal services.
    if (interactive_)
        showAddinsDialog();
    else
        modal_.messageBox(this, addinsText(), title(), mb::OK | mb::ICONINFORMATION);
}

namespace {

// "Tools Plugin, version 2" for what an add-in says of itself.
QString clientText(const TAddinClient &client) {
    QString line = client.Name ? QString::fromStdString(*client.Name) : QStringLiteral("(no name)");
    if (client.Version)
        line += QStringLiteral(", version %1").arg(*client.Version);
    return line;
}

// The part before the first colon serves as the short state in the dialog's list, so the wording
// in front of it must stay free of colons.
QString stateText(const HostWindow::Library &library) {
    switch (library.state) {
    case HostWindow::Library::State::Loaded:
        return QStringLiteral("loaded");
    case HostWindow::Library::State::HeldBack:
        return QStringLiteral("held back: ") + library.reason;
    case HostWindow::Library::State::Refused:
        // Refused leaves the switch for the return below, which gives the function a result on
        // every path.
        break;
    }
    return QStringLiteral("refused: ") + library.reason;
}

} // namespace

QString HostWindow::addinsText() const {
    QStringList lines;
    for (const Library &library : libraries()) {
        // A loaded library needs no state; others have it after the path, as in broken
        // (/path/libbroken.so): refused: and the reason.
        if (library.state == Library::State::Loaded)
            lines << QStringLiteral("%1 (%2)").arg(library.name, library.path);
        else
            lines << QStringLiteral("%1 (%2): %3")
                         .arg(library.name, library.path, stateText(library));
        for (const TAddinClient &client : library.clients)
            lines << QStringLiteral("    ") + clientText(client);
    }
    if (lines.isEmpty())
        lines << QStringLiteral("No add-ins are loaded.");
    lines << QString()
          << QStringLiteral("Add-ins are loaded at start from %1").arg(defaultAddinDirectory());
    return lines.join(QLatin1Char('\n'));
}

void HostWindow::showAddinsDialog() {
    // Lives on the stack. The lambdas below capture locals by reference, which holds because
    // exec() returns only when the dialog is closed.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("AddinsDialog"));
    dialog.setWindowTitle(QStringLiteral("Add-ins - %1").arg(title()));
    auto *layout = new QVBoxLayout(&dialog);
    auto *intro = new QLabel(
        QStringLiteral("Every add-in library found, and what became of it. A held-back add-in "
                       "is not loaded until you allow it again.\nAdd-ins are loaded at start "
                       "from %1")
            .arg(defaultAddinDirectory()),
        &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("AddinsList"));
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Version"),
                           QStringLiteral("State"), QStringLiteral("File")});
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    layout->addWidget(list);
    // The whole state of the selected one: a reason does not fit a column.
    auto *details = new QLabel(&dialog);
    details->setObjectName(QStringLiteral("AddinDetails"));
    details->setWordWrap(true);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(details);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QPushButton *holdButton =
        buttons->addButton(QStringLiteral("&Hold Back"), QDialogButtonBox::ActionRole);
    QPushButton *allowButton =
        buttons->addButton(QStringLiteral("&Allow Again"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // Runs parallel to the rows: row 2 of the list belongs to shown[2]. Sorting the widget or
    // adding rows elsewhere would break that link.
    std::vector<Library> shown;
    const auto fill = [&] {
        // Clearing the list deletes its rows, so the selection is remembered by its path in column
        // 3 and found again afterwards.
        const QString current = list->currentItem() ? list->currentItem()->text(3) : QString();
        list->clear();
        // Replaced before the new rows are made: selecting one fires currentItemChanged, and
        // updateButtons() then reads this vector.
        shown = libraries();
        for (const Library &library : shown) {
            QString name = library.name;
            QString version;
            // With several clients the last one that gives a name or a version decides what the
            // row shows.
            for (const TAddinClient &client : library.clients) {
                if (client.Name)
                    name = QString::fromStdString(*client.Name);
                if (client.Version)
                    version = QString::number(*client.Version);
            }
            const QString state = stateText(library);
            // A state such as "held back: crashed" appears in the column as "held back"; the
            // tooltip and the label below give it in full.
            auto *row = new QTreeWidgetItem(
                list, {name, version, state.section(QLatin1Char(':'), 0, 0), library.path});
            row->setToolTip(2, state);
            if (library.path == current)
                list->setCurrentItem(row);
        }
        // The remembered library may have gone from the list, and then the first row is selected
        // so that the buttons have something to act on.
        if (!list->currentItem() && list->topLevelItemCount() > 0)
            list->setCurrentItem(list->topLevelItem(0));
        for (int column = 0; column < 4; ++column)
            list->resizeColumnToContents(column);
    };
    // Gives null when no row is selected or the index has no entry, and callers test for that. The
    // pointer is good until fill() next replaces the vector.
    const auto selected = [&]() -> const Library * {
        const int index = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
        return index >= 0 && index < static_cast<int>(shown.size()) ? &shown[index] : nullptr;
    };
    const auto updateButtons = [&] {
        const Library *library = selected();
        details->setText(library ? QStringLiteral("%1\n%2").arg(library->path, stateText(*library))
                                 : QString());
        // Loaded and refused libraries can be held back, held-back ones can only be allowed; with
        // nothing selected both buttons are off.
        holdButton->setEnabled(library && library->state != Library::State::HeldBack);
        allowButton->setEnabled(library && library->state == Library::State::HeldBack);
    };
    connect(list, &QTreeWidget::currentItemChanged, &dialog, [&] { updateButtons(); });
    connect(holdButton, &QPushButton::clicked, &dialog, [&] {
        if (const Library *library = selected()) {
            // Copied because the pointer leads into the vector that fill() replaces.
            const Library chosen = *library;
            // The hold is recorded first and the add-in unloaded only if that worked, so a failure
            // to record it leaves a loaded add-in running.
            if (holdBack(chosen.path, QStringLiteral("held back by hand")) &&
                chosen.state == Library::State::Loaded)
                unloadAddin(chosen.name);
            fill();
            updateButtons();
        }
    });
    connect(allowButton, &QPushButton::clicked, &dialog, [&] {
        if (const Library *library = selected()) {
            const QString path = library->path;
            // Loads the library straight away, whereas the Held Back menu only lifts the hold and
            // tells the user how to load it.
            if (allowAgain(path))
                loadAddin(path);
            fill();
            updateButtons();
        }
    });
    fill();
    updateButtons();
    list->setFocus();
    dialog.resize(720, 320);
    dialog.exec();
}

// Keeps one result for each file. A new attempt overwrites the old one in place, so the list keeps
// the order of first attempts.
void HostWindow::rememberResult(const TAddinLoadResult &result) {
    const QString path = QString::fromStdString(result.File);
    for (TAddinLoadResult &known : tried_) {
        if (QString::fromStdString(known.File) == path) {
            known = result;
            return;
        }
    }
    tried_.push_back(result);
}

// Merges three sources in order of weight: loaded add-ins, remembered attempts, then the held-back
// list. A path already in the result is not added again, so the earlier source decides the state.
std::vector<HostWindow::Library> HostWindow::libraries() const {
    std::vector<Library> list;
    const auto listed = [&](const QString &path) {
        return std::any_of(list.begin(), list.end(), [&](const Library &library) {
            // Compares absolute paths, so a relative and a full spelling of one file count as the
            // same. Symbolic links are not resolved.
            return QFileInfo(library.path).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
        });
    };
    for (const TLoadedAddin *addin : manager_->AddinList()) {
        Library library;
        library.state = Library::State::Loaded;
        library.name = QString::fromStdString(addin->Name);
        library.path = QString::fromStdString(addin->Path);
        library.clients = addinClients(*addin);
        list.push_back(library);
    }
    for (const TAddinLoadResult &result : tried_) {
        const QString path = QString::fromStdString(result.File);
        // A successful attempt is either listed above as loaded or has been unloaded since; in the
        // second case the library drops out of the list.
        if (result.Ok() || listed(path))
            continue;
        Library library;
        library.name = QString::fromStdString(result.Name);
        library.path = path;
        // An attempt refused because of a hold shows the hold's own reason, not the longer message
        // with advice that the manager returned.
        if (const HeldBack::Entry *entry = useHeldBack_ ? heldBack_.find(path) : nullptr) {
            library.state = Library::State::HeldBack;
            library.reason = entry->Reason;
        } else {
            // The message without its "Cannot load the add-in FILE: ".
            const std::string prefix = "Cannot load the add-in " + result.File + ": ";
            // rfind with position 0 looks only at the start of the message. "Cannot load the
            // add-in /a/libx.so: no entry" is shortened to "no entry", and a message with another
            // start is kept whole.
            library.reason = QString::fromStdString(result.Message.rfind(prefix, 0) == 0
                                                        ? result.Message.substr(prefix.size())
                                                        : result.Message);
        }
        list.push_back(library);
    }
    if (useHeldBack_) {
        for (const HeldBack::Entry &entry : heldBack_.entries()) {
            if (listed(entry.Path))
                continue;
            Library library;
            library.state = Library::State::HeldBack;
            // Held-back files that were never tried have no add-in name, so one is made from the
            // file: libtools.so becomes tools.
            QString name = QFileInfo(entry.Path).fileName();
            if (name.startsWith(QLatin1String("lib")))
                name.remove(0, 3);
            if (name.endsWith(QLatin1String(".so")))
                name.chop(3);
            library.name = name;
            library.path = entry.Path;
            library.reason = entry.Reason;
            list.push_back(library);
        }
    }
    return list;
}

// Until this is called the manager gets no check from here and libraries() leaves the held-back
// list out of account.
void HostWindow::useHeldBack() {
    useHeldBack_ = true;
    heldBack_.load();
    manager_->OnCheckAddin = [this](THalvexAddinManager *, const std::string &path) {
        // Looked up at each check, so a hold set or lifted while the host runs counts from the
        // next load on. An empty answer raises no objection; any other text is the reason for
        // refusing.
        const HeldBack::Entry *entry = heldBack_.find(QString::fromStdString(path));
        if (!entry)
            return std::string();
        return "it is held back (" + entry->Reason.toStdString() +
               "); allow it again in Add-ins > Held Back or Which Are Loaded, or start the host "
               "with --allow-addin " +
               path;
    };
    updateAddinsMenu();
}

// Records the hold but does not unload a library that is already running; the dialog does that
// itself. The result tells the caller whether the record was made.
bool HostWindow::holdBack(const QString &path, const QString &reason) {
    QString error;
    const bool done = heldBack_.holdBack(path, reason, error);
    if (!done)
        showError(QStringLiteral("Cannot hold back %1: %2").arg(path, error));
    updateAddinsMenu();
    return done;
}

// Only lifts the hold. On failure the user sees why, and the caller learns from the result not to
// load the library.
bool HostWindow::allowAgain(const QString &path) {
    QString error;
    const bool done = heldBack_.allow(path, error);
    if (!done)
        showError(QStringLiteral("Cannot allow %1 again: %2").arg(path, error));
    updateAddinsMenu();
    return done;
}

// ---------------------------------------------------------------------------------------------
// Recovery

void HostWindow::setRecoveryFile(const QString &file) {
    // An empty name turns recovery copies off. With a name, text that was modified earlier starts
    // the timer at once, as it would otherwise wait for the next edit.
    recoveryFile_ = file;
    if (!file.isEmpty() && editor_->document()->isModified())
        recoveryTimer_.start();
}

void HostWindow::writeRecovery() {
    if (recoveryFile_.isEmpty() || !editor_->document()->isModified())
        return;
    // Set only when a copy was written. A later failure does not clear it, because the earlier
    // copy is then still on disk.
    if (HostSession::writeRecovery(recoveryFile_, documentPath_, editor_->toPlainText()))
        recoveryWritten_ = true;
}

// Deletes the file only if this window wrote it. The timer stops first, so that a pending write
// cannot bring the copy back.
void HostWindow::removeRecovery() {
    recoveryTimer_.stop();
    if (recoveryWritten_ && !recoveryFile_.isEmpty())
        QFile::remove(recoveryFile_);
    recoveryWritten_ = false;
}

// True when this run took over recovered text and a copy of it is on disk. Once the text has been
// saved, the modified flag is off, nothing is written here and the answer is false.
bool HostWindow::keepRestoredText() {
    if (!restored_)
        return false;
    writeRecovery();
    return recoveryWritten_;
}

void HostWindow::restoreRecovered(const QString &documentPath, const QString &text) {
    restored_ = true;
    // Loading the text resets the modified flag, so it is set again below. Without that the title
    // would show no change and writeRecovery() would return without writing.
    editor_->setPlainText(text);
    // The file at this path is not read or changed here; what is on disk stays different from the
    // editor until the user saves.
    documentPath_ = documentPath;
    editor_->document()->setModified(true);
    updateTitle();
    // The text is this run's to keep safe now.
    writeRecovery();
}

void HostWindow::showSlowCalls() {
    const std::vector<std::string> reports = takeSlowCallReports();
    // The status bar holds one message, so of several reports the latest is shown.
    if (!reports.empty())
        statusBar()->showMessage(QString::fromStdString(reports.back()));
}

void HostWindow::mnuHelpAboutClick(TMenuItem *) {
    // Shows the program's own version beside the add-in interface version, a separate number, and
    // the folder searched at start.
    modal_.messageBox(this,
                      QStringLiteral("%1 %2\nA small editor that hosts add-ins.\n\n"
                                     "Add-in interface version %3\n"
                                     "Add-ins are loaded at start from %4")
                          .arg(title(), QStringLiteral(HALVEX_VERSION))
                          .arg(kHalvexAddinInterfaceVersion)
                          .arg(defaultAddinDirectory()),
                      title(), mb::OK | mb::ICONINFORMATION);
}

} // namespace halvex
