#pragma once

#include "addin/AddinManager.h"
#include "host/HeldBack.h"
#include "platform/Component.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

class QPlainTextEdit;

namespace halvex {

class HostControlBar;
class ImageList;
class ModalServices;
class THalvexButton;
class TMenu;
class TMenuItem;

// The add-in host's main window: a small text editor with File, Edit, Tools, Add-ins and Help
// menus of its own, built on the platform menu tree and wrapped by the add-in manager, a control
// bar for the add-in toolbars, an image list for add-in pictures and a status bar that shows the
// hints of menu items and buttons.
//
// Add-ins may remove and free the host's own menu items (the contract allows it), so the window
// holds its items through QPointer and copes with any of them being gone.
class HostWindow : public QMainWindow, public Component {
public:
    // Every message box and file dialog goes through `modal`.
    explicit HostWindow(ModalServices &modal, QWidget *parent = nullptr);
    ~HostWindow() override;

    THalvexAddinManager *Manager() const { return manager_; }
    TMenu *MainMenu() const { return mainMenu_; }
    halvex::ImageList *Images() const { return images_; }
    QPlainTextEdit *editor() const { return editor_; }
    HostControlBar *ControlBar() const { return controlBar_; }

    // Where add-ins are loaded from when no directory is named: lib/halvex/addins beside the
    // directory of the program (the program in <prefix>/bin finds <prefix>/lib/halvex/addins).
    static QString defaultAddinDirectory();
    // The registry location the host gives add-ins: a directory for their settings.
    static QString registryLocation();

    // Loads one add-in; a failure is shown in an error box and returned.
    TAddinLoadResult loadAddin(const QString &path);
    // Loads every add-in (*.so) of a directory in order of file name; each failure is shown in
    // an error box of its own. A directory that cannot be read is one failure.
    std::vector<TAddinLoadResult> loadAddinDirectory(const QString &directory);
    // Unloads the add-in of that name (letter case ignored). False when none is loaded under it,
    // or when its exit procedure raised an error (the manager reported it; the add-in stays).
    bool unloadAddin(const QString &name);

    // The first menu item, depth first, whose component name is `name` (letter case ignored).
    TMenuItem *findMenuItem(const QString &name) const;
    // A button of an add-in toolbar: "TOOLBAR:BUTTON", where BUTTON is its number in the row
    // (from 1) or its hint or caption (letter case ignored). Null, with the reason in `error`.
    THalvexButton *findToolbarButton(const QString &reference, QString &error) const;

    // An add-in library as Which Are Loaded and --print-addins show it: every one loaded, tried
    // (from the add-in directory or named) or held back.
    struct Library {
        enum class State { Loaded, HeldBack, Refused };
        State state = State::Refused;
        // The add-in's name (from its file name) and what it says of itself when loaded.
        QString name;
        QString path;
        // Why it is held back or was refused.
        QString reason;
        std::vector<TAddinClient> clients;
    };
    std::vector<Library> libraries() const;

    // Reads the add-ins held back in the host's settings and refuses to load them from now on.
    // Off by default: a window made in a test leaves the user's settings alone.
    void useHeldBack();
    HeldBack &heldBack() { return heldBack_; }
    // Holds back or allows again the library, in the settings and in the Add-ins menu; an error
    // is shown and false returned when the settings cannot be written.
    bool holdBack(const QString &path, const QString &reason);
    bool allowAgain(const QString &path);

    // Keeps a recovery copy of the document in `file` while it is modified: a moment after the
    // last edit and before each call into add-in code, removed when the document is saved,
    // closed or back to unmodified. Empty: no copy.
    void setRecoveryFile(const QString &file);
    // How long after an edit the copy is written.
    void setRecoveryDelay(int milliseconds) { recoveryTimer_.setInterval(milliseconds); }
    // Puts recovered text into the editor as a modified document of that path (empty: untitled).
    void restoreRecovered(const QString &documentPath, const QString &text);
    // Writes the recovery copy of a restored text that is still not saved, to be left for the
    // next start; whether there is one. For a run that has no one to ask whether to save.
    bool keepRestoredText();
    // Shows the management dialog for Which Are Loaded instead of a message box.
    void setInteractive(bool interactive) { interactive_ = interactive; }

    // The open document; empty while it is untitled.
    QString documentPath() const { return documentPath_; }
    bool openDocument(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TMenuItem *item(TMenuItem *parent, const char *name, const char *caption, const char *hint,
                    void (HostWindow::*handler)(TMenuItem *) = nullptr, std::uint16_t shortCut = 0);
    void updateAddinsMenu();
    void updateEditMenu();
    void updateTitle();
    bool saveDocument(const QString &path);
    // Asks whether to save a changed document; false when the user cancelled.
    bool maybeSave();
    void showError(const QString &message);
    // A load failure, with how to load anyway where the host can.
    void showLoadError(const TAddinLoadResult &result);

    void mnuFileNewClick(TMenuItem *sender);
    void mnuFileOpenClick(TMenuItem *sender);
    void mnuFileSaveClick(TMenuItem *sender);
    void mnuFileSaveAsClick(TMenuItem *sender);
    void mnuFileExitClick(TMenuItem *sender);
    void mnuEditUndoClick(TMenuItem *sender);
    void mnuEditRedoClick(TMenuItem *sender);
    void mnuEditCutClick(TMenuItem *sender);
    void mnuEditCopyClick(TMenuItem *sender);
    void mnuEditPasteClick(TMenuItem *sender);
    void mnuEditSelectAllClick(TMenuItem *sender);
    void mnuToolsWordWrapClick(TMenuItem *sender);
    void mnuAddinsLoadClick(TMenuItem *sender);
    void mnuAddinsLoadedClick(TMenuItem *sender);
    void mnuHelpAboutClick(TMenuItem *sender);
    void rememberResult(const TAddinLoadResult &result);
    void writeRecovery();
    void removeRecovery();
    void showSlowCalls();
    void showAddinsDialog();
    QString addinsText() const;

    ModalServices &modal_;
    THalvexAddinManager *manager_ = nullptr;
    halvex::ImageList *images_ = nullptr;
    TMenu *mainMenu_ = nullptr;
    QPlainTextEdit *editor_ = nullptr;
    HostControlBar *controlBar_ = nullptr;
    QString documentPath_;
    // The outcome of each library tried, by path, in the order first tried.
    std::vector<TAddinLoadResult> tried_;
    HeldBack heldBack_;
    bool useHeldBack_ = false;
    bool interactive_ = false;
    QString recoveryFile_;
    QTimer recoveryTimer_;
    bool recoveryWritten_ = false;
    bool restored_ = false;

    QPointer<TMenuItem> mnuFileSave_;
    QPointer<TMenuItem> mnuEditUndo_;
    QPointer<TMenuItem> mnuEditRedo_;
    QPointer<TMenuItem> mnuEditCut_;
    QPointer<TMenuItem> mnuEditCopy_;
    QPointer<TMenuItem> mnuToolsWordWrap_;
    QPointer<TMenuItem> mnuAddinsUnload_;
    QPointer<TMenuItem> mnuAddinsUnloadNone_;
    QPointer<TMenuItem> mnuAddinsHeldBack_;
    QPointer<TMenuItem> mnuAddinsHeldBackNone_;
    // The Unload sub-items, one per loaded add-in, and those taken out but not yet freed.
    std::vector<QPointer<TMenuItem>> unloadEntries_;
    std::vector<QPointer<TMenuItem>> heldBackEntries_;
    std::vector<QPointer<TMenuItem>> retiredEntries_;
};

} // namespace halvex
