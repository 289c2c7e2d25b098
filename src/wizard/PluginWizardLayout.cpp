/*
 * Builds the form in code. createForm() makes the page stack, the buttons below it and the objects
 * that are not seen, and one function per page fills that page through small helpers that create,
 * name and place a control. Starting answers come from default-constructed description values, so
 * the form opens with the generator's own defaults. The font and the pages must come before the
 * controls placed on them, and setTabOrder() after them all.
 */
#include "addin/AddinManager.h"
#include "controls/HalvexButton.h"
#include "controls/HalvexEdit.h"
#include "controls/HalvexGroupBox.h"
#include "controls/TControlBar.h"
#include "wizard/FileNameValidator.h"
#include "wizard/FormText.h"
#include "wizard/HelpButtonGlyph.h"
#include "wizard/PluginWizard.h"
#include "wizard/TAutoSizePanel.h"
#include "wizard/TListBox.h"
#include "wizard/TSpinEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

// Where every control of the form stands, its size, its first settings and the tab order.
// Tests find the controls by objectName, so names, places and sizes are fixed here.

using halvex::THalvexButton;
using halvex::THalvexButtonEdit;
using halvex::THalvexCheckGroupBox;
using halvex::TSpinEdit;

namespace {

constexpr int kItemHeight = 16;

// Returns the pointer with its own type, so a control can be created, named and placed in one
// expression. x and y count from the parent's corner, so the widget should already have its
// parent.
template <class W> W *place(W *widget, const char *name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, int x, int y) {
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Without this QLabel guesses the format, and a caption that looks like markup would be shown
    // as rich text.
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    // Labels take the size of their text, so no font clips them.
    l->adjustSize();
    return l;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, int x, int y) {
    return place(new QPushButton(caption, parent), name, x, y, 75, 25);
}

QLineEdit *edit(QWidget *parent, const char *name, const std::string &value, int x, int y, int w) {
    auto *e = place(new QLineEdit(parent), name, x, y, w, 21);
    e->setText(halvex::fromUtf8(value));
    return e;
}

TSpinEdit *spinEdit(QWidget *parent, const char *name, int x, int y, int w, int minimum,
                    int maximum, int value) {
    return place(new TSpinEdit(minimum, maximum, value, parent), name, x, y, w, 22);
}

THalvexButtonEdit *buttonEdit(QWidget *parent, const char *name, const std::string &value, int x,
                              int y, bool useEnter) {
    auto *e = place(new THalvexButtonEdit(parent), name, x, y, 401, 21);
    // setValidator() does not take ownership, so the edit is also passed as the validator's
    // parent.
    e->setValidator(new FileNameValidator(e));
    e->setText(halvex::fromUtf8(value));
    e->SetUseEnter(useEnter);
    return e;
}

halvex::TListBox *listBox(QWidget *parent, const char *name, int x, int y, int w, int h,
                          halvex::TOwnerDrawDelegate::DrawItem drawItem) {
    return place(new halvex::TListBox(kItemHeight, std::move(drawItem), parent), name, x, y, w, h);
}

QWidget *page(QStackedWidget *pages, const char *name, const QString &caption, int helpContext) {
    // Created without a parent, because addWidget() below makes the stack its owner.
    auto *p = new QWidget;
    p->setObjectName(QString::fromLatin1(name));
    // The caption of a page with a hidden tab is never shown; kept as the page's title.
    p->setWindowTitle(caption);
    // The number that helpContextOf() finds for controls on this page that have none of their own.
    p->setProperty(TPluginWizard::kHelpContext, helpContext);
    // The stack numbers its pages in the order they are added, and activePage() casts that number
    // to WizardPage.
    pages->addWidget(p);
    return p;
}

} // namespace

void TPluginWizard::createForm() {
    setWindowTitle(QStringLiteral("Halvex Addin Manager Plugin Wizard"));
    // The layout was drawn for a narrow 8-point face: a condensed sans keeps the captions inside
    // their fixed-size buttons. Only faces that are likely installed are named, because every
    // missing one costs a fallback search through the font database at start-up.
    QFont f = font();
    f.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    // A size in pixels keeps the text in step with a layout that is itself fixed in pixels; a
    // point size would grow with the screen's resolution.
    f.setPixelSize(11);
    // Set before any child exists: label() sizes each label from the font it inherits at that
    // moment.
    setFont(f);
    // The stack ends at 433 across and 265 down, and the buttons below it at 435 and 297, so all
    // of them fit inside.
    setFixedSize(441, 304);
    move(251, 110);

    PageControl = place(new QStackedWidget(this), "PageControl", 8, 8, 425, 257);
    // Pages sit 4 pixels inside the frame, as tab sheets do, whatever the style; the margins
    // include the frame's own line.
    PageControl->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PageControl->setLineWidth(1);
    // Comes after the frame settings, since QFrame works out its margins again when style or line
    // width changes. A stack of 425 by 257 leaves pages of 417 by 249, and ControlBar1 fills that
    // width exactly.
    PageControl->setContentsMargins(4, 4, 4, 4);
    // Counts only when the stack itself is asked, because each page has a number of its own that
    // is found first.
    PageControl->setProperty(kHelpContext, 20);
    // These five calls must keep the order of WizardPage: pgStyle becomes index 0 and pgSettings
    // index 4. Another order would show one page while the checks and buttons act for another.
    pgStyle = page(PageControl, "pgStyle", QStringLiteral("Style"), 10);
    pgButtons = page(PageControl, "pgButtons", QStringLiteral("Buttons"), 20);
    pgMenus = page(PageControl, "pgMenus", QStringLiteral("Menus"), 30);
    pgAdvanced = page(PageControl, "pgAdvanced", QStringLiteral("pgAdvanced"), 50);
    pgSettings = page(PageControl, "pgSettings", QStringLiteral("Settings"), 60);

    createStylePage();
    createButtonsPage();
    createMenusPage();
    createAdvancedPage();
    createSettingsPage();

    HalvexButton1 = new THalvexButton(this, this);
    // The setters up to Loaded() form one loading phase, so a new property setting belongs between
    // the two calls.
    HalvexButton1->beginLoading();
    HalvexButton1->SetName("HalvexButton1");
    HalvexButton1->SetLeft(88);
    HalvexButton1->SetTop(272);
    HalvexButton1->SetWidth(25);
    HalvexButton1->SetHeight(25);
    HalvexButton1->SetGlyph(halvex::helpButtonGlyph());
    HalvexButton1->SetNumGlyphs(2);
    HalvexButton1->SetAlignTopLeft(false);
    HalvexButton1->SetButtonStyle(halvex::hbButton);
    HalvexButton1->SetImageIndex(-1);
    HalvexButton1->SetPosition(-1);
    HalvexButton1->Loaded();

    // Buttons 75 wide at steps of 80 leave gaps of 5 pixels; the help button to their left ends at
    // 113, 7 pixels before this one.
    btnPrevious = pushButton(this, "btnPrevious", QStringLiteral("&Previous"), 120, 272);
    // The enabled states and the default set here are those navigationFor() gives for Style. The
    // constructor applies them again through updateNavigation().
    btnPrevious->setEnabled(false);
    btnNext = pushButton(this, "btnNext", QStringLiteral("&Next"), 200, 272);
    btnFinish = pushButton(this, "btnFinish", QStringLiteral("Finish"), 280, 272);
    btnFinish->setEnabled(false);
    btnCancel = pushButton(this, "btnCancel", QStringLiteral("Cancel"), 360, 272);
    btnNext->setDefault(true);

    // The generator's text buffer: below the client area, never seen.
    Memo1 = place(new QPlainTextEdit(this), "Memo1", 8, 312, 425, 201);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Keeps Tab from landing on a control that cannot be seen; a click cannot reach it there
    // either.
    Memo1->setFocusPolicy(Qt::ClickFocus);
    // This is the text the first Finish hands to the generator as the starting content of its
    // buffer.
    Memo1->setPlainText(QStringLiteral("Memo1"));

    od = new TOpenDialog(this);
    od->SetName("od");

    // A manager the wizard never calls: control-bar style (its default), nothing else set. Its
    // loading step wraps nothing, since it has no menu.
    HalvexAddinManager1 = new halvex::THalvexAddinManager(this);
    HalvexAddinManager1->SetName("HalvexAddinManager1");
    HalvexAddinManager1->SetToolBarStyle(halvex::tbsControlBar);
    HalvexAddinManager1->Loaded();

    // Needs every control that it links, so it follows the page functions and the buttons.
    setTabOrder();
    PageControl->setCurrentWidget(pgStyle);
}

void TPluginWizard::createStylePage() {
    label(pgStyle, "Label3", QStringLiteral("Please Select Type of Plugin:"), 8, 16);
    rbSimple =
        place(new QRadioButton(QStringLiteral("&Simple"), pgStyle), "rbSimple", 8, 48, 113, 17);
    // The description's style maps onto the pair: exactly one of them is checked.
    const bool simple = halvex::PluginDescription{}.style == halvex::PluginStyle::Simple;
    rbSimple->setChecked(simple);
    rbInteractive = place(new QRadioButton(QStringLiteral("&Interactive"), pgStyle),
                          "rbInteractive", 8, 80, 113, 17);
    // Radio buttons with the same parent exclude each other. That keeps isSimple(), which reads
    // rbSimple, in agreement with description(), which reads rbInteractive.
    rbInteractive->setChecked(!simple);
}

void TPluginWizard::createButtonsPage() {
    ControlBar1 = place(new halvex::TControlBar(pgButtons), "ControlBar1", 0, 0, 417, 30);
    // A child of the bar, so 11 and 2 count from the bar's corner; 22 high from 2 ends at 24,
    // within its 30.
    Panel1 = place(new halvex::TAutoSizePanel(ControlBar1), "Panel1", 11, 2, 6, 22);

    label(pgButtons, "Label2", QStringLiteral("Current Buttons"), 0, 40);
    // buttons_ is still null at this point. The drawing function uses it only when the list is
    // painted, and by then createEditors() has run.
    lstButtons = listBox(pgButtons, "lstButtons", 0, 56, 153, 153,
                         [this](QPainter &painter, int index, const QRect &rect, bool selected) {
                             lstButtonsDrawItem(painter, index, rect, selected);
                         });
    Button3 = pushButton(pgButtons, "Button3", QStringLiteral("&Add Button"), 0, 216);
    Button4 = pushButton(pgButtons, "Button4", QStringLiteral("&Delete Button"), 80, 216);
    label(pgButtons, "Label4", QStringLiteral("Name"), 176, 40);
    Edit1 = edit(pgButtons, "Edit1", {}, 176, 56, 121);
    label(pgButtons, "Label5", QStringLiteral("Position"), 304, 40);
    SpinEdit1 = spinEdit(pgButtons, "SpinEdit1", 304, 56, 105, 0, 0, 0);
    label(pgButtons, "Label7", QStringLiteral("Hint"), 176, 88);
    Edit3 = edit(pgButtons, "Edit3", {}, 176, 104, 233);
    label(pgButtons, "Label6", QStringLiteral("ToolBar Name"), 176, 136);
    // A new button's toolbar comes from this field, so it starts as a new definition's does.
    Edit2 = edit(pgButtons, "Edit2", halvex::ButtonDefinition{}.toolbarName, 176, 152, 233);
}

void TPluginWizard::createMenusPage() {
    label(pgMenus, "Label1", QStringLiteral("Current Menus"), 0, 8);
    // No drawing handler of its own: the plain drawing of an owner-drawn list.
    lstMenus =
        listBox(pgMenus, "lstMenus", 0, 24, 153, 185,
                [this](QPainter &painter, int index, const QRect &rect, bool) {
                    // lstMenus is read through this at painting time, since it gets its value only
                    // after listBox() has returned. A row without an item draws nothing.
                    if (QListWidgetItem *item = lstMenus->item(index))
                        halvex::TOwnerDrawDelegate::drawPlainText(painter, rect, item->text());
                });
    Button7 = pushButton(pgMenus, "Button7", QStringLiteral("&Add Menu"), 0, 216);
    Button8 = pushButton(pgMenus, "Button8", QStringLiteral("&Delete Menu"), 80, 216);
    label(pgMenus, "Label10", QStringLiteral("Caption"), 176, 8);
    // The numbers do not follow the places: Edit6 is the caption, Edit7 the name, Edit5 the hint
    // and Edit4 the parent name. createEditors() relies on the same pairing.
    Edit6 = edit(pgMenus, "Edit6", {}, 176, 24, 121);
    label(pgMenus, "Label11", QStringLiteral("Position"), 304, 8);
    SpinEdit2 = spinEdit(pgMenus, "SpinEdit2", 304, 24, 105, 0, 0, 0);
    label(pgMenus, "Label12", QStringLiteral("Name"), 176, 56);
    Edit7 = edit(pgMenus, "Edit7", {}, 176, 72, 233);
    label(pgMenus, "Label9", QStringLiteral("Hint"), 176, 104);
    Edit5 = edit(pgMenus, "Edit5", {}, 176, 120, 233);
    label(pgMenus, "Label8", QStringLiteral("Parent Menu Name"), 176, 152);
    Edit4 = edit(pgMenus, "Edit4", {}, 176, 168, 233);
}

void TPluginWizard::createAdvancedPage() {
    const halvex::PluginDescription defaults;
    label(pgAdvanced, "Label17", QStringLiteral("Shared Unit"), 8, 8);
    // The one button edit built with useEnter off; it is also the one on which connectHandlers()
    // installs no event filter.
    edtSharedUnit = buttonEdit(pgAdvanced, "edtSharedUnit", defaults.edtSharedUnit, 8, 24, false);
    cbCreateShare = place(new QCheckBox(QStringLiteral("Create Shared Unit"), pgAdvanced),
                          "cbCreateShare", 8, 56, 121, 17);
    cbCreateShare->setChecked(defaults.cbCreateShare);
    label(pgAdvanced, "Label18", QStringLiteral("Shared Client Class"), 8, 80);
    edtSharedClientClass =
        edit(pgAdvanced, "edtSharedClientClass", defaults.edtSharedClientClass, 8, 96, 193);
    label(pgAdvanced, "Label20", QStringLiteral("Shared Server Class"), 216, 80);
    edtSharedServer = edit(pgAdvanced, "edtSharedServer", defaults.edtSharedServer, 216, 96, 193);

    // Two columns 193 wide, at 8 and 216, put both boxes right under the class name edits.
    // Controls inside a box count their places from the box's corner.
    cgbName = place(new THalvexCheckGroupBox(pgAdvanced), "cgbName", 8, 136, 193, 73);
    cgbName->SetCaption(QStringLiteral("Plugin Supports Name"));
    cgbName->SetAutoDisable(true);
    cgbName->SetChecked(defaults.cgbName);
    // The children come after the box's settings, so they take its state themselves.
    label(cgbName, "Label15", QStringLiteral("Plugin Name"), 8, 24)->setEnabled(defaults.cgbName);
    edtPluginName = edit(cgbName, "edtPluginName", defaults.edtPluginName, 8, 40, 177);
    edtPluginName->setEnabled(defaults.cgbName);

    cgbVersion = place(new THalvexCheckGroupBox(pgAdvanced), "cgbVersion", 216, 136, 193, 73);
    cgbVersion->SetCaption(QStringLiteral("Plugin Supports Versioning"));
    cgbVersion->SetAutoDisable(true);
    cgbVersion->SetChecked(defaults.cgbVersion);
    label(cgbVersion, "Label16", QStringLiteral("Plugin Version"), 8, 24)
        ->setEnabled(defaults.cgbVersion);
    SpinEdit3 = spinEdit(cgbVersion, "SpinEdit3", 8, 40, 177, 0, 30, defaults.SpinEdit3);
    // Set by hand for the same reason as in the name box: the field did not exist yet when the box
    // got its state.
    SpinEdit3->setEnabled(defaults.cgbVersion);
}

void TPluginWizard::createSettingsPage() {
    const halvex::PluginDescription defaults;
    label(pgSettings, "Label14", QStringLiteral("Plugin Class Name"), 8, 8);
    edtClassName = edit(pgSettings, "edtClassName", defaults.edtClassName, 8, 24, 145);
    label(pgSettings, "Label13", QStringLiteral("Unit Name"), 8, 64);
    // useEnter is on here and for the project name, but the form's event filter takes a plain
    // Enter first. Enter with a modifier such as Ctrl still gets through to the edit.
    edtFileName = buttonEdit(pgSettings, "edtFileName", defaults.edtFileName, 8, 80, true);
    label(pgSettings, "Label19", QStringLiteral("Project Name"), 8, 112);
    edtProjName = buttonEdit(pgSettings, "edtProjName", defaults.edtProjName, 8, 128, true);
}

void TPluginWizard::setTabOrder() {
    // Within each parent in its own order; the pages come first, then the buttons below them.
    const QList<QWidget *> chain = {
        rbSimple,        rbInteractive, // pgStyle
        Button3,         Button4,
        lstButtons,      Edit1,
        SpinEdit1,       Edit3,
        Edit2, // pgButtons
        lstMenus,        Button7,
        Button8,         Edit6,
        SpinEdit2,       Edit7,
        Edit5,           Edit4, // pgMenus
        edtSharedUnit,   edtSharedClientClass,
        cgbName,         edtPluginName,
        cgbVersion,      SpinEdit3,
        edtSharedServer, cbCreateShare, // pgAdvanced
        edtFileName,     edtClassName,
        edtProjName, // pgSettings
        btnNext,         btnPrevious,
        btnFinish,       btnCancel,
    };
    // Each call places one control directly after the one before it, so the links have to be made
    // from front to back. Controls that are disabled or on a hidden page are passed over by Tab,
    // which lets one chain run through all the pages.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}
