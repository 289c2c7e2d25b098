#include "host/HostWindow.h"

#include "addin/PascalAddin.h"
#include "controls/HalvexButton.h"
#include "host/HostControlBar.h"
#include "host/HostReport.h"
#include "platform/ImageList.h"
#include "platform/Menus.h"
#include "platform/ModalServices.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

#ifndef HALVEX_VERSION
#define HALVEX_VERSION "0"
#endif
#ifndef HALVEX_ADDIN_DIR_FROM_BIN
#define HALVEX_ADDIN_DIR_FROM_BIN "../lib/halvex/addins"
#endif

namespace halvex {

namespace {

constexpr std::uint16_t kCtrl = kShortCutCtrl;
constexpr std::uint16_t kShift = kShortCutShift;

QString title() {
    return QGuiApplication::applicationDisplayName();
}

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
    mainMenu_->SetMenuBar(menuBar());
    mainMenu_->SetImages(images_);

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
    mnuAddinsUnloadNone_ = item(mnuAddinsUnload_, "mnuAddinsUnloadNone", "(none loaded)", "");
    mnuAddinsUnloadNone_->SetEnabled(false);
    item(addins, "mnuAddinsSep1", "-", "");
    item(addins, "mnuAddinsLoaded", "&Which Are Loaded...",
         "Lists the loaded add-ins and the directory add-ins are loaded from",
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
    controlBar_->OnHint = [this](const QString &hint) {
        if (hint.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(hint);
    };

    connect(editor_, &QPlainTextEdit::undoAvailable, this, [this] { updateEditMenu(); });
    connect(editor_, &QPlainTextEdit::redoAvailable, this, [this] { updateEditMenu(); });
    connect(editor_, &QPlainTextEdit::copyAvailable, this, [this] { updateEditMenu(); });
    connect(editor_->document(), &QTextDocument::modificationChanged, this,
            [this] { updateTitle(); });
    updateEditMenu();
    updateTitle();

    manager_->SetModalServices(&modal_);
    manager_->SetMenu(mainMenu_);
    manager_->SetImageList(images_);
    manager_->SetControlBar(controlBar_);
    manager_->OnGetRegLocation = [](THalvexAddinManager *, std::string &location) {
        location = registryLocation().toStdString();
    };
    manager_->OnGetHandle = [this](THalvexAddinManager *, std::int32_t &handle) {
        handle = static_cast<std::int32_t>(winId());
    };
    manager_->Loaded();
}

HostWindow::~HostWindow() {
    // The editor outlives the menu items its signals would update.
    editor_->disconnect(this);
    editor_->document()->disconnect(this);
    controlBar_->OnHint = nullptr;
    for (const QPointer<TMenuItem> &entry : retiredEntries_)
        delete entry.data();
    Destroying();
}

QString HostWindow::defaultAddinDirectory() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(HALVEX_ADDIN_DIR_FROM_BIN));
}

QString HostWindow::registryLocation() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/halvex/addin-host");
}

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
    parent->Add(menuItem);
    return menuItem;
}

void HostWindow::showError(const QString &message) {
    modal_.messageBox(this, message, title(), mb::OK | mb::ICONERROR);
}

// ---------------------------------------------------------------------------------------------
// Add-ins

void HostWindow::showLoadError(const TAddinLoadResult &result) {
    QString message = QString::fromStdString(result.Message);
    if (result.Error == TAddinLoadError::WritableByOthers)
        message += QStringLiteral(
            ".\nStart the host with --allow-writable-addins to load it all the same.");
    showError(message);
}

TAddinLoadResult HostWindow::loadAddin(const QString &path) {
    const TAddinLoadResult result = manager_->LoadAddin(path.toStdString());
    if (!result)
        showLoadError(result);
    updateAddinsMenu();
    return result;
}

std::vector<TAddinLoadResult> HostWindow::loadAddinDirectory(const QString &directory) {
    const std::vector<TAddinLoadResult> results = manager_->LoadAddins(directory.toStdString());
    for (const TAddinLoadResult &result : results) {
        if (!result)
            showLoadError(result);
    }
    updateAddinsMenu();
    return results;
}

bool HostWindow::unloadAddin(const QString &name) {
    const bool unloaded = manager_->UnloadAddin(name.toStdString());
    updateAddinsMenu();
    return unloaded;
}

void HostWindow::updateAddinsMenu() {
    std::erase_if(retiredEntries_, [](const QPointer<TMenuItem> &entry) { return !entry; });
    for (QPointer<TMenuItem> &entry : unloadEntries_) {
        if (!entry)
            continue;
        if (entry->Parent())
            entry->Parent()->Remove(entry);
        // It may be the item being clicked, whose action Qt is still delivering.
        entry->deleteLater();
        retiredEntries_.push_back(entry);
    }
    unloadEntries_.clear();
    if (!mnuAddinsUnload_)
        return;
    const auto &addins = manager_->AddinList();
    if (mnuAddinsUnloadNone_)
        mnuAddinsUnloadNone_->SetVisible(addins.empty());
    for (const auto &addin : addins) {
        const QString name = QString::fromStdString(addin->Name);
        // No owner: the Unload item frees it, or this window when it was taken out.
        auto *entry = new TMenuItem();
        const std::string componentName = "mnuAddinsUnload" + addin->Name;
        if (Component::IsValidIdentifier(componentName))
            entry->SetName(componentName);
        entry->SetCaption(escapeMnemonics(name));
        entry->SetHint(QStringLiteral("Unloads the add-in %1 (%2)")
                           .arg(name, QString::fromStdString(addin->Path)));
        entry->OnClick = [this, name](TMenuItem *) { unloadAddin(name); };
        mnuAddinsUnload_->Add(entry);
        unloadEntries_.emplace_back(entry);
    }
}

TMenuItem *HostWindow::findMenuItem(const QString &name) const {
    const std::string wanted = name.toStdString();
    std::vector<TMenuItem *> pending{mainMenu_->Items()};
    while (!pending.empty()) {
        TMenuItem *current = pending.back();
        pending.pop_back();
        if (current != mainMenu_->Items() && SameText(current->Name(), wanted))
            return current;
        for (int i = current->Count(); i-- > 0;)
            pending.push_back(current->Items(i));
    }
    return nullptr;
}

THalvexButton *HostWindow::findToolbarButton(const QString &reference, QString &error) const {
    const qsizetype colon = reference.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        error = QStringLiteral("%1 names no button; write TOOLBAR:BUTTON").arg(reference);
        return nullptr;
    }
    const QString toolbar = reference.left(colon);
    const QString button = reference.mid(colon + 1);
    const TAddinPanel *panel = manager_->ToolbarPanel(toolbar.toStdString());
    if (!panel) {
        error = QStringLiteral("there is no add-in toolbar named \"%1\"").arg(toolbar);
        return nullptr;
    }
    const std::vector<THalvexButton *> buttons = buttonsInRow(*panel);
    bool isNumber = false;
    const int number = button.toInt(&isNumber);
    if (isNumber) {
        if (number >= 1 && number <= static_cast<int>(buttons.size()))
            return buttons[static_cast<std::size_t>(number - 1)];
        error = QStringLiteral("the toolbar \"%1\" has no button %2 (it has %3)")
                    .arg(toolbar)
                    .arg(number)
                    .arg(buttons.size());
        return nullptr;
    }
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
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(name, title()));
    setWindowModified(editor_->document()->isModified());
}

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString()));
        return false;
    }
    editor_->setPlainText(QString::fromUtf8(file.readAll()));
    documentPath_ = path;
    editor_->document()->setModified(false);
    updateTitle();
    return true;
}

bool HostWindow::saveDocument(const QString &path) {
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
    documentPath_ = path;
    editor_->document()->setModified(false);
    updateTitle();
    return true;
}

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
            return !editor_->document()->isModified();
        }
        return saveDocument(documentPath_);
    case id::NO:
        return true;
    default:
        return false;
    }
}

void HostWindow::closeEvent(QCloseEvent *event) {
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

void HostWindow::mnuFileNewClick(TMenuItem *) {
    if (!maybeSave())
        return;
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
    QStringList lines;
    for (const auto &addin : manager_->AddinList()) {
        lines << QStringLiteral("%1 (%2)").arg(QString::fromStdString(addin->Name),
                                               QString::fromStdString(addin->Path));
        for (const TAddinClient &client : AddinClients(*addin)) {
            QString line =
                client.Name ? QString::fromStdString(*client.Name) : QStringLiteral("(no name)");
            if (client.Version)
                line += QStringLiteral(", version %1").arg(*client.Version);
            lines << QStringLiteral("    ") + line;
        }
    }
    if (lines.isEmpty())
        lines << QStringLiteral("No add-ins are loaded.");
    lines << QString()
          << QStringLiteral("Add-ins are loaded at start from %1").arg(defaultAddinDirectory());
    modal_.messageBox(this, lines.join(QLatin1Char('\n')), title(), mb::OK | mb::ICONINFORMATION);
}

void HostWindow::mnuHelpAboutClick(TMenuItem *) {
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
