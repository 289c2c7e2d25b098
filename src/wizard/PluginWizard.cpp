/*
 * Runs the wizard dialog. wire() connects control signals to handlers inside guarded(), which
 * turns an exception into an error box. Next checks the page it leaves against a fresh
 * description() and moves on only if that passes; Finish checks the unit file name, gives the
 * description and the memo's text to the generator, and closes the dialog on success. Two editors
 * do the work of the list pages on controls that the form owns. The controls must exist before the
 * editors, and the editors before the handlers are connected.
 */
#include "wizard/PluginWizard.h"

#include "controls/HalvexButton.h"
#include "controls/HalvexEdit.h"
#include "controls/HalvexGroupBox.h"
#include "generator/Checks.h"
#include "generator/Finish.h"
#include "generator/GeneratedFile.h"
#include "wizard/ButtonListEditor.h"
#include "wizard/FormText.h"
#include "wizard/MenuListEditor.h"
#include "wizard/TAutoSizePanel.h"
#include "wizard/TSpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>

using halvex::fromUtf8;
using halvex::THalvexButton;
using halvex::THalvexButtonEdit;
using halvex::utf8;
using halvex::WizardPage;

TPluginWizard::TPluginWizard(halvex::ModalServices &services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      services_(services) {
    SetName("PluginWizard");
    // Texts and values set while the form is built run none of the wired handlers, because
    // connectHandlers() comes later; those handlers would use editors that do not exist yet.
    createForm();
    createEditors();
    connectHandlers();
    updateNavigation();
    FormCreate();
}

TPluginWizard::~TPluginWizard() {
    // Tearing the children down moves the focus, and a spin box that loses it reports a value;
    // no handler may run once the editors are gone.
    const QList<QObject *> children = findChildren<QObject *>();
    // buttons_ and menus_ are destroyed right after this body, while Qt deletes the child widgets
    // later, in the base class destructor. Disconnecting here covers the time between the two.
    for (QObject *child : children)
        disconnect(child, nullptr, this, nullptr);
}

void TPluginWizard::FormCreate() {
    helpFile_ = QStringLiteral("tamlo.hlp");
}

QString TPluginWizard::applicationTitle() {
    return halvex::applicationTitle();
}

void TPluginWizard::createEditors() {
    buttons_ = std::make_unique<halvex::ButtonListEditor>(
        halvex::ButtonListEditor::Controls{lstButtons, Edit1, SpinEdit1, Edit3, Edit2, Panel1},
        *this, *this, services_);
    // The controls are given by position: Edit6 is the caption, SpinEdit2 the position, Edit7 the
    // name, Edit5 the hint and Edit4 the parent name. Two edits in the wrong order would still
    // compile and would cross the fields.
    menus_ = std::make_unique<halvex::MenuListEditor>(
        halvex::MenuListEditor::Controls{lstMenus, Edit6, SpinEdit2, Edit7, Edit5, Edit4}, *this,
        services_);
}

void TPluginWizard::connectHandlers() {
    wire(HalvexButton1, &THalvexButton::OnClick, &TPluginWizard::HalvexButton1Click);
    wire(btnPrevious, &QPushButton::clicked, &TPluginWizard::btnPreviousClick);
    wire(btnNext, &QPushButton::clicked, &TPluginWizard::btnNextClick);
    wire(btnFinish, &QPushButton::clicked, &TPluginWizard::btnFinishClick);
    // Cancel is a modal result, not the dialog's cancel button: Esc does not press it.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { guarded([this] { showContextHelp(); }); });

    wire(Button3, &QPushButton::clicked, &TPluginWizard::Button3Click);
    wire(Button4, &QPushButton::clicked, &TPluginWizard::Button4Click);
    wire(lstButtons, &QListWidget::itemSelectionChanged, &TPluginWizard::lstButtonsClick);
    // A click on the entry that is already selected changes no selection, so it needs this second
    // signal to fill the fields again.
    wire(lstButtons, &QListWidget::itemClicked, &TPluginWizard::lstButtonsClick);
    wire(Edit1, &QLineEdit::textChanged, &TPluginWizard::Edit1Change);
    // Focus leaving the field or Enter: the name is checked once, as a whole.
    wire(Edit1, &QLineEdit::editingFinished, &TPluginWizard::Edit1Exit);
    wire(Edit2, &QLineEdit::textChanged, &TPluginWizard::Edit2Change);
    wire(Edit3, &QLineEdit::textChanged, &TPluginWizard::Edit3Change);
    wire(SpinEdit1, &QSpinBox::valueChanged, &TPluginWizard::SpinEdit1Change);
    // Typing that leaves the spin box's value as it was raises no valueChanged, so the edited text
    // is a second trigger for the same handler.
    wire(SpinEdit1, &halvex::TSpinEdit::textEdited, &TPluginWizard::SpinEdit1Change);

    wire(Button7, &QPushButton::clicked, &TPluginWizard::Button7Click);
    wire(Button8, &QPushButton::clicked, &TPluginWizard::Button8Click);
    wire(lstMenus, &QListWidget::itemSelectionChanged, &TPluginWizard::lstMenusClick);
    wire(lstMenus, &QListWidget::itemClicked, &TPluginWizard::lstMenusClick);
    wire(Edit4, &QLineEdit::textChanged, &TPluginWizard::Edit4Change);
    wire(Edit5, &QLineEdit::textChanged, &TPluginWizard::Edit5Change);
    wire(Edit6, &QLineEdit::textChanged, &TPluginWizard::Edit6Change);
    wire(Edit7, &QLineEdit::textChanged, &TPluginWizard::Edit7Change);
    wire(SpinEdit2, &QSpinBox::valueChanged, &TPluginWizard::SpinEdit2Change);
    wire(SpinEdit2, &halvex::TSpinEdit::textEdited, &TPluginWizard::SpinEdit2Change);
    // The filter sees a key before the edit does, which is what lets it swallow a space in the
    // name.
    Edit7->installEventFilter(this);

    wire(edtSharedUnit, &THalvexButtonEdit::OnButtonClick,
         &TPluginWizard::edtSharedUnitButtonClick);
    wire(edtFileName, &THalvexButtonEdit::OnButtonClick, &TPluginWizard::edtFileNameButtonClick);
    wire(edtProjName, &THalvexButtonEdit::OnButtonClick, &TPluginWizard::edtProjNameButtonClick);
    // The dialog sees Enter before a button edit does, so Enter finishes rather than browses.
    edtFileName->installEventFilter(this);
    edtProjName->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Keys

void TPluginWizard::keyPressEvent(QKeyEvent *event) {
    // Esc does nothing here: only Cancel and the close box end the wizard without Finish.
    if (event->matches(QKeySequence::Cancel)) {
        // QDialog's own handler would reject the dialog on this key. Accepting the event also
        // keeps it from going on to a parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TPluginWizard::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == edtFileName || watched == edtProjName) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the keypad carries KeypadModifier, so that flag is masked out and both keys
        // count as plain Enter. Enter with Ctrl, Shift or Alt is left to the normal handling.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            QPushButton *defaultButton = btnFinish->isDefault() ? btnFinish : btnNext;
            if (defaultButton->isEnabled())
                defaultButton->click();
            // The key is used up even when the default button is disabled, so the edit never gets
            // a plain Enter.
            return true;
        }
    }
    if (watched == Edit7 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrows and other keys without text pass through untouched, as does a key that yields
        // more than one UTF-16 unit.
        if (key->text().size() == 1) {
            QChar c = key->text().at(0);
            bool drop = false;
            guarded([&] {
                Edit7KeyPress(c);
                // Set only once the handler has returned: if it throws, guarded() reports the
                // error and the key still reaches the edit. For a space, c comes back null and the
                // key is dropped.
                drop = c.isNull();
            });
            if (drop)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The description

halvex::PluginDescription TPluginWizard::description() const {
    // Built anew on each call, so the checks and Finish work from what the controls hold at that
    // moment.
    halvex::PluginDescription d;
    d.style =
        rbInteractive->isChecked() ? halvex::PluginStyle::Interactive : halvex::PluginStyle::Simple;
    d.lstButtons = buttons_->definitions();
    // The editor keeps the fixed records; the description holds their texts.
    const std::vector<halvex::TMenuDefinition> menus = menus_->definitions();
    // assign() converts each fixed record into the description's own menu type as it copies.
    d.lstMenus.assign(menus.begin(), menus.end());
    d.edtSharedUnit = utf8(edtSharedUnit->text());
    d.cbCreateShare = cbCreateShare->isChecked();
    d.edtSharedClientClass = utf8(edtSharedClientClass->text());
    d.edtSharedServer = utf8(edtSharedServer->text());
    d.cgbName = cgbName->Checked();
    d.edtPluginName = utf8(edtPluginName->text());
    d.cgbVersion = cgbVersion->Checked();
    d.SpinEdit3 = SpinEdit3->typedValue();
    d.edtClassName = utf8(edtClassName->text());
    d.edtFileName = utf8(edtFileName->text());
    d.edtProjName = utf8(edtProjName->text());
    return d;
}

QString TPluginWizard::unitFileName() const {
    return edtFileName->text();
}

// ---------------------------------------------------------------------------------------------
// Page flow

void TPluginWizard::btnNextClick() {
    // The page is read once, before a check that may put up a message box, so the move starts from
    // the page that was checked.
    const WizardPage page = activePage();
    bool complete = true;
    switch (halvex::checkOnLeaving(page)) {
    case halvex::PageCheck::Buttons:
        complete = ValidateButtons();
        break;
    case halvex::PageCheck::Menus:
        complete = ValidateMenus();
        break;
    case halvex::PageCheck::Advanced:
        complete = ValidateAdvanced();
        break;
    // A page without a check leaves complete at true, so Next always moves on from Style.
    case halvex::PageCheck::None:
        break;
    }
    if (complete)
        setActivePage(halvex::nextPage(page, isSimple()));
}

void TPluginWizard::btnPreviousClick() {
    // No check runs on the way back, so a page with missing or wrong answers can still be left
    // with Previous.
    setActivePage(halvex::previousPage(activePage(), isSimple()));
}

bool TPluginWizard::ValidateButtons() {
    // passes() has already shown the message when this returns false, so the caller only has to
    // stay on the page. The same holds for the two checks below.
    return passes(halvex::ValidateButtons(description()));
}

bool TPluginWizard::ValidateMenus() {
    return passes(halvex::ValidateMenus(description()));
}

bool TPluginWizard::ValidateAdvanced() {
    return passes(halvex::ValidateAdvanced(description()));
}

bool TPluginWizard::isSimple() const {
    return rbSimple->isChecked();
}

WizardPage TPluginWizard::activePage() const {
    // The cast relies on the pages being stacked in the order of the enum's numbers, Style at 0 up
    // to Settings at 4. Adding or moving a page means changing both together.
    return static_cast<WizardPage>(PageControl->currentIndex());
}

void TPluginWizard::setActivePage(WizardPage page) {
    PageControl->setCurrentIndex(static_cast<int>(page));
    // Must follow the index change, because updateNavigation() asks activePage() which page is
    // shown.
    updateNavigation();
}

void TPluginWizard::updateNavigation() {
    const halvex::Navigation nav = halvex::navigationFor(activePage());
    QPushButton *defaultButton = nav.finishIsDefault ? btnFinish : btnNext;
    QPushButton *otherButton = nav.finishIsDefault ? btnNext : btnFinish;
    // Enabled before anything else, since a disabled button cannot take the focus that may be
    // handed to it below.
    defaultButton->setEnabled(true);
    // A focused push button is the dialog's default only for the while; dropping the flag
    // first makes setDefault name this one the default that comes back after it.
    otherButton->setDefault(false);
    defaultButton->setDefault(false);
    defaultButton->setDefault(true);
    // A navigation button about to be disabled hands the focus to the default button, so
    // that Enter and Space keep walking.
    QWidget *focus = QApplication::focusWidget();
    // Next pressed on the page before Settings has the focus and is about to be disabled, so
    // Finish gets it; Previous pressed on Buttons hands it to Next. This comes before the
    // setEnabled() calls, because Qt moves the focus by itself when the focused widget is
    // disabled.
    if ((focus == btnPrevious && !nav.previousEnabled) || (focus == btnNext && !nav.nextEnabled))
        defaultButton->setFocus(Qt::OtherFocusReason);
    btnPrevious->setEnabled(nav.previousEnabled);
    btnNext->setEnabled(nav.nextEnabled);
    btnFinish->setEnabled(nav.finishEnabled);
}

// ---------------------------------------------------------------------------------------------
// The Buttons and Menus pages: the editors do the work.

void TPluginWizard::Button3Click() {
    buttons_->add();
}

void TPluginWizard::Button4Click() {
    buttons_->deleteSelected();
}

void TPluginWizard::lstButtonsClick() {
    buttons_->showSelected();
}

// Called by the drawing function that createButtonsPage() gives to the list, not through a signal.
// The unnamed last argument, the selected state, is not passed on to the editor.
void TPluginWizard::lstButtonsDrawItem(QPainter &painter, int index, const QRect &rect, bool) {
    buttons_->drawEntry(painter, index, rect);
}

void TPluginWizard::Edit1Change() {
    buttons_->nameChanged();
}

void TPluginWizard::Edit1Exit() {
    buttons_->nameEditingFinished();
}

void TPluginWizard::Edit2Change() {
    buttons_->toolbarChanged();
}

void TPluginWizard::Edit3Change() {
    buttons_->hintChanged();
}

void TPluginWizard::SpinEdit1Change() {
    buttons_->positionChanged();
}

void TPluginWizard::Button7Click() {
    menus_->add();
}

void TPluginWizard::Button8Click() {
    menus_->deleteSelected();
}

void TPluginWizard::lstMenusClick() {
    menus_->showSelected();
}

void TPluginWizard::Edit4Change() {
    menus_->parentNameChanged();
}

void TPluginWizard::Edit5Change() {
    menus_->hintChanged();
}

void TPluginWizard::Edit6Change() {
    menus_->captionChanged();
}

void TPluginWizard::Edit7Change() {
    menus_->nameChanged();
}

void TPluginWizard::SpinEdit2Change() {
    menus_->positionChanged();
}

// Called from eventFilter() rather than wired to a signal, because the character has to be judged
// before the edit inserts it.
void TPluginWizard::Edit7KeyPress(QChar &key) {
    halvex::MenuListEditor::filterNameKey(key);
}

// ---------------------------------------------------------------------------------------------
// Help and browsing

int TPluginWizard::helpContextOf(const QWidget *control) {
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        // A property that was never set reads as 0, so absent and 0 both send the search on to the
        // parent. With the focus in Edit7, which has no number, the walk reaches pgMenus and
        // returns 30.
        const int number = w->property(kHelpContext).toInt();
        if (number != 0)
            return number;
        // The window itself has been asked by now; stopping here keeps a parent window's number
        // out of the answer.
        if (w->isWindow())
            break;
    }
    return 0;
}

void TPluginWizard::showContextHelp() {
    QWidget *focus = QApplication::focusWidget();
    // The focus can be nowhere or in another window, and then there is no control of this form to
    // give help on.
    if (!focus || focus->window() != this)
        return;
    if (const int topic = helpContextOf(focus))
        services_.showHelp(this, helpFile_, topic);
}

void TPluginWizard::HalvexButton1Click() {
    // Asks the page on show instead of the focused control, so the topic does not depend on where
    // the focus is: on Advanced it is 50.
    if (const int topic = helpContextOf(PageControl->currentWidget()))
        services_.showHelp(this, helpFile_, topic);
}

void TPluginWizard::browse(THalvexButtonEdit *edit, const QString &defaultExtension,
                           const QString &filter) {
    // A reference into od, so the settings outlast the call. After a cancelled dialog, od keeps
    // the extension, the filter and the edit's text, and the edit itself is unchanged.
    halvex::OpenFileRequest &request = od->request;
    request.defaultExtension = defaultExtension;
    request.filter = filter;
    request.fileName = edit->text();
    if (const std::optional<QString> chosen = services_.openFile(this, request)) {
        request.fileName = *chosen;
        edit->setText(*chosen);
    }
}

void TPluginWizard::edtFileNameButtonClick() {
    browse(edtFileName, QStringLiteral("pas"), QStringLiteral("Pascal File|*.pas"));
}

void TPluginWizard::edtSharedUnitButtonClick() {
    browse(edtSharedUnit, QStringLiteral("pas"), QStringLiteral("Pascal File|*.pas"));
}

void TPluginWizard::edtProjNameButtonClick() {
    browse(edtProjName, QStringLiteral("dpr"), QStringLiteral("Delphi Project|*.dpr"));
}

// ---------------------------------------------------------------------------------------------
// Finish

void TPluginWizard::btnFinishClick() {
    const halvex::PluginDescription d = description();
    // Runs before anything is generated; on failure passes() shows the message and the dialog
    // stays open.
    if (!passes(halvex::checkUnitFileName(d)))
        return;
    // Declared outside the try block because the catch block still needs its content after
    // finish() has thrown.
    std::string buffer = utf8(Memo1->toPlainText());
    halvex::FinishResult result;
    try {
        result = halvex::finish(d, buffer);
    } catch (...) {
        // The buffer keeps the text that failed to be written; the error report follows.
        Memo1->setPlainText(fromUtf8(buffer));
        // Passed on to guarded(), which shows the error. accept() is not reached, so the dialog
        // stays open with its answers.
        throw;
    }
    // finish() reports a failed check through its result, not by throwing. Memo1 then keeps its
    // former text and the wizard stays open for a correction.
    if (!result.checked) {
        showStop(result.checkMessage);
        return;
    }
    Memo1->setPlainText(fromUtf8(buffer));
    accept();
}

// ---------------------------------------------------------------------------------------------
// Plumbing

template <class Handler> void TPluginWizard::guarded(Handler &&handler) {
    // Qt does not support exceptions that pass through its event loop, so whatever the handler
    // throws has to end here. Types not derived from std::exception carry no known text and get a
    // fixed message.
    try {
        handler();
    } catch (const std::exception &e) {
        // A failed write adds the system's reason on the line after its message.
        reportError(QString::fromStdString(halvex::errorReport(e)));
    } catch (...) {
        reportError(QStringLiteral("Unexpected error"));
    }
}

template <class Sender, class Signal>
void TPluginWizard::wire(Sender *sender, Signal signal, void (TPluginWizard::*handler)()) {
    // The lambda takes no parameters, so Qt drops the signal's arguments and one handler type fits
    // signals of different shapes. Naming this as the receiver is what lets the destructor find
    // and cut the connection.
    connect(sender, signal, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

void TPluginWizard::reportError(const QString &message) {
    try {
        services_.messageBox(this, message, applicationTitle(),
                             halvex::mb::OK | halvex::mb::ICONERROR);
    } catch (...) {
        // Nothing is left to report with; the event loop must still not see it.
    }
}

void TPluginWizard::showStop(const std::string &message) {
    // Unlike reportError(), this lets an exception from the box go up to the guarded() call around
    // a wired handler.
    services_.messageBox(this, fromUtf8(message), applicationTitle(),
                         halvex::mb::OK | halvex::mb::ICONERROR);
}

// The checks return text only when they fail, so an empty optional means success.
bool TPluginWizard::passes(const std::optional<std::string> &failure) {
    if (!failure)
        return true;
    showStop(*failure);
    return false;
}

bool TPluginWizard::isNameInUse(std::string_view name, const Component *except) const {
    if (Component::isNameInUse(name, except))
        return true;
    // Gives null when except is null or is not a QObject, and then no child is left out of the
    // search.
    const auto *exceptObject = dynamic_cast<const QObject *>(except);
    const QList<QObject *> all = findChildren<QObject *>();
    for (const QObject *o : all) {
        // Objects without a name are skipped, so an empty name matches none of them. The search
        // takes in children at every depth: "Edit1" or "Label5" counts as taken although that
        // widget sits on a page.
        if (o != exceptObject && !o->objectName().isEmpty() &&
            sameText(utf8(o->objectName()), name))
            return true;
    }
    return false;
}
