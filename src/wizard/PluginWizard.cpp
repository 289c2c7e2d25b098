#include "wizard/PluginWizard.h"

#include "controls/HalvexButton.h"
#include "controls/HalvexEdit.h"
#include "controls/HalvexGroupBox.h"
#include "generator/Checks.h"
#include "generator/Finish.h"
#include "generator/StringTable.h"
#include "wizard/FileNameValidator.h"
#include "wizard/WizardWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <algorithm>
#include <climits>
#include <memory>

using halvex::StringId;
using halvex::THalvexButton;
using halvex::THalvexButtonEdit;
using halvex::THalvexCheckGroupBox;

namespace {

// Where each control keeps its help number; 0 or absent means none of its own.
constexpr const char *kHelpContext = "HelpContext";
constexpr int kItemHeight = 16;

QString text(StringId id) {
    const std::string_view s = halvex::loadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string utf8(const QString &s) {
    return s.toStdString();
}

QString fromUtf8(const std::string &s) {
    return QString::fromStdString(s);
}

// The text without its first `count` characters (code points, not bytes or UTF-16 units).
QString dropCharacters(const QString &s, int count) {
    qsizetype i = 0;
    for (int n = 0; n < count && i < s.size(); ++n)
        i += (s[i].isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
    return s.mid(i);
}

template <class W> W *place(W *widget, const char *name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, int x, int y) {
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    // Labels take the size of their text, so no font clips them.
    l->adjustSize();
    return l;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, int x, int y) {
    return place(new QPushButton(caption, parent), name, x, y, 75, 25);
}

QLineEdit *edit(QWidget *parent, const char *name, const QString &value, int x, int y, int w) {
    auto *e = place(new QLineEdit(parent), name, x, y, w, 21);
    e->setText(value);
    return e;
}

QSpinBox *spinEdit(QWidget *parent, const char *name, int x, int y, int w, int minimum, int maximum,
                   int value) {
    auto *s = place(new QSpinBox(parent), name, x, y, w, 22);
    // Limits of 0 and 0 mean no limit at all.
    if (minimum == 0 && maximum == 0)
        s->setRange(INT_MIN, INT_MAX);
    else
        s->setRange(minimum, maximum);
    s->setValue(value);
    return s;
}

// What a spin edit holds while it is being typed into: its text as an integer, its minimum
// when the text is no number, kept within its limits.
int spinEditValue(const QSpinBox *spin) {
    bool ok = false;
    const int typed = spin->cleanText().trimmed().toInt(&ok);
    if (!ok)
        return spin->minimum() == INT_MIN ? 0 : spin->minimum();
    return std::clamp(typed, spin->minimum(), spin->maximum());
}

// The spin edit's own text field. It reports typing that is no number yet, which the spin box
// keeps quiet about; the spin box reports the values it sets itself.
QLineEdit *spinEditText(QSpinBox *spin) {
    return spin->findChild<QLineEdit *>();
}

THalvexButtonEdit *buttonEdit(QWidget *parent, const char *name, const QString &value, int x, int y,
                              bool useEnter) {
    auto *e = place(new THalvexButtonEdit(parent), name, x, y, 401, 21);
    e->setValidator(new FileNameValidator(e));
    e->setText(value);
    e->SetUseEnter(useEnter);
    return e;
}

QWidget *page(QStackedWidget *pages, const char *name, const QString &caption, int helpContext) {
    auto *p = new QWidget;
    p->setObjectName(QString::fromLatin1(name));
    // The caption of a page with a hidden tab is never shown; kept as the page's title.
    p->setWindowTitle(caption);
    p->setProperty(kHelpContext, helpContext);
    pages->addWidget(p);
    return p;
}

} // namespace

// One entry of lstButtons: the toolbar name and the preview button that holds the rest.
class TPluginWizard::ButtonEntry : public QListWidgetItem {
public:
    ButtonEntry(const QString &toolbar, THalvexButton *previewButton)
        : QListWidgetItem(nullptr, QListWidgetItem::UserType), toolbarName(toolbar),
          button(previewButton) {
        refreshText();
    }
    QString name() const { return button ? fromUtf8(button->Name()) : QString(); }
    // The list shows the button's name, so type-ahead finds entries by it too.
    void refreshText() { setText(name()); }

    QString toolbarName;
    QPointer<THalvexButton> button; // owned by the form, not by the entry
};

// One entry of lstMenus; the entry owns its record.
class TPluginWizard::MenuEntry : public QListWidgetItem {
public:
    MenuEntry() : QListWidgetItem(nullptr, QListWidgetItem::UserType + 1) {}
    void refreshText() { setText(fromUtf8(halvex::fixedText(record.Name))); }

    halvex::TMenuDefinition record{};
};

// ---------------------------------------------------------------------------------------------

TPluginWizard::TPluginWizard(halvex::ModalServices &services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      services_(services) {
    SetName("PluginWizard");
    createForm();
    FormCreate();
}

TPluginWizard::~TPluginWizard() = default;

void TPluginWizard::FormCreate() {
    helpFile_ = QStringLiteral("tamlo.hlp");
}

QString TPluginWizard::applicationTitle() {
    if (QCoreApplication::instance()) {
        const QString display = QGuiApplication::applicationDisplayName();
        // Qt falls back to the executable's name when no program set a title.
        const QString executable = QFileInfo(QCoreApplication::arguments().value(0)).fileName();
        if (!display.isEmpty() && display != executable)
            return display;
    }
    return text(StringId::SApplicationTitle);
}

// ---------------------------------------------------------------------------------------------
// Layout

void TPluginWizard::createForm() {
    setWindowTitle(QStringLiteral("Halvex Addin Manager Plugin Wizard"));
    // The layout was drawn for a narrow 8-point face; where that face is missing, a condensed
    // sans keeps the captions inside their fixed-size buttons.
    QFont f = font();
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(441, 304);
    move(251, 110);

    PageControl = place(new QStackedWidget(this), "PageControl", 8, 8, 425, 257);
    // Pages sit 4 pixels inside the frame, as tab sheets do, whatever the style; the margins
    // include the frame's own line.
    PageControl->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PageControl->setLineWidth(1);
    PageControl->setContentsMargins(4, 4, 4, 4);
    PageControl->setProperty(kHelpContext, 20);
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
    HalvexButton1->BeginLoading();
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
    wire(HalvexButton1, &THalvexButton::OnClick, &TPluginWizard::HalvexButton1Click);

    btnPrevious = pushButton(this, "btnPrevious", QStringLiteral("&Previous"), 120, 272);
    btnPrevious->setEnabled(false);
    btnNext = pushButton(this, "btnNext", QStringLiteral("&Next"), 200, 272);
    btnFinish = pushButton(this, "btnFinish", QStringLiteral("Finish"), 280, 272);
    btnFinish->setEnabled(false);
    btnCancel = pushButton(this, "btnCancel", QStringLiteral("Cancel"), 360, 272);
    btnNext->setDefault(true);
    wire(btnPrevious, &QPushButton::clicked, &TPluginWizard::btnPreviousClick);
    wire(btnNext, &QPushButton::clicked, &TPluginWizard::btnNextClick);
    wire(btnFinish, &QPushButton::clicked, &TPluginWizard::btnFinishClick);
    // Cancel is a modal result, not the dialog's cancel button: Esc does not press it.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The generator's text buffer: below the client area, never seen.
    Memo1 = place(new QPlainTextEdit(this), "Memo1", 8, 312, 425, 201);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setPlainText(QStringLiteral("Memo1"));

    od = new TOpenDialog(this);
    od->SetName("od");

    // The add-in runtime's manager component takes this place once it exists.
    HalvexAddinManager1 = new halvex::Component(this);
    HalvexAddinManager1->SetName("HalvexAddinManager1");

    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { guarded([this] { showContextHelp(); }); });

    setTabOrder();
    PageControl->setCurrentWidget(pgStyle);
    updateNavigation();
}

void TPluginWizard::createStylePage() {
    label(pgStyle, "Label3", QStringLiteral("Please Select Type of Plugin:"), 8, 16);
    rbSimple =
        place(new QRadioButton(QStringLiteral("&Simple"), pgStyle), "rbSimple", 8, 48, 113, 17);
    rbSimple->setChecked(true);
    rbInteractive = place(new QRadioButton(QStringLiteral("&Interactive"), pgStyle),
                          "rbInteractive", 8, 80, 113, 17);
}

void TPluginWizard::createButtonsPage() {
    ControlBar1 = place(new halvex::TControlBar(pgButtons), "ControlBar1", 0, 0, 417, 30);
    Panel1 = place(new halvex::TAutoSizePanel(ControlBar1), "Panel1", 11, 2, 6, 22);

    label(pgButtons, "Label2", QStringLiteral("Current Buttons"), 0, 40);
    lstButtons = place(new QListWidget(pgButtons), "lstButtons", 0, 56, 153, 153);
    lstButtons->setSelectionMode(QAbstractItemView::SingleSelection);
    lstButtons->setUniformItemSizes(true);
    lstButtons->setItemDelegate(new halvex::TOwnerDrawDelegate(
        kItemHeight,
        [this](QPainter &painter, int index, const QRect &rect, bool selected) {
            lstButtonsDrawItem(painter, index, rect, selected);
        },
        lstButtons));
    Button3 = pushButton(pgButtons, "Button3", QStringLiteral("&Add Button"), 0, 216);
    Button4 = pushButton(pgButtons, "Button4", QStringLiteral("&Delete Button"), 80, 216);
    label(pgButtons, "Label4", QStringLiteral("Name"), 176, 40);
    Edit1 = edit(pgButtons, "Edit1", QString(), 176, 56, 121);
    label(pgButtons, "Label5", QStringLiteral("Position"), 304, 40);
    SpinEdit1 = spinEdit(pgButtons, "SpinEdit1", 304, 56, 105, 0, 0, 0);
    label(pgButtons, "Label7", QStringLiteral("Hint"), 176, 88);
    Edit3 = edit(pgButtons, "Edit3", QString(), 176, 104, 233);
    label(pgButtons, "Label6", QStringLiteral("ToolBar Name"), 176, 136);
    Edit2 = edit(pgButtons, "Edit2", QStringLiteral("Standard Toolbar"), 176, 152, 233);

    wire(Button3, &QPushButton::clicked, &TPluginWizard::Button3Click);
    wire(Button4, &QPushButton::clicked, &TPluginWizard::Button4Click);
    wire(lstButtons, &QListWidget::itemSelectionChanged, &TPluginWizard::lstButtonsClick);
    wire(lstButtons, &QListWidget::itemClicked, &TPluginWizard::lstButtonsClick);
    wire(Edit1, &QLineEdit::textChanged, &TPluginWizard::Edit1Change);
    wire(Edit2, &QLineEdit::textChanged, &TPluginWizard::Edit2Change);
    wire(Edit3, &QLineEdit::textChanged, &TPluginWizard::Edit3Change);
    wire(SpinEdit1, &QSpinBox::valueChanged, &TPluginWizard::SpinEdit1Change);
    wire(spinEditText(SpinEdit1), &QLineEdit::textChanged, &TPluginWizard::SpinEdit1Change);
}

void TPluginWizard::createMenusPage() {
    label(pgMenus, "Label1", QStringLiteral("Current Menus"), 0, 8);
    lstMenus = place(new QListWidget(pgMenus), "lstMenus", 0, 24, 153, 185);
    lstMenus->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMenus->setUniformItemSizes(true);
    // No drawing handler of its own: the plain drawing of an owner-drawn list.
    lstMenus->setItemDelegate(new halvex::TOwnerDrawDelegate(
        kItemHeight,
        [this](QPainter &painter, int index, const QRect &rect, bool) {
            if (QListWidgetItem *item = lstMenus->item(index))
                halvex::TOwnerDrawDelegate::drawPlainText(painter, rect, item->text());
        },
        lstMenus));
    Button7 = pushButton(pgMenus, "Button7", QStringLiteral("&Add Menu"), 0, 216);
    Button8 = pushButton(pgMenus, "Button8", QStringLiteral("&Delete Menu"), 80, 216);
    label(pgMenus, "Label10", QStringLiteral("Caption"), 176, 8);
    Edit6 = edit(pgMenus, "Edit6", QString(), 176, 24, 121);
    label(pgMenus, "Label11", QStringLiteral("Position"), 304, 8);
    SpinEdit2 = spinEdit(pgMenus, "SpinEdit2", 304, 24, 105, 0, 0, 0);
    label(pgMenus, "Label12", QStringLiteral("Name"), 176, 56);
    Edit7 = edit(pgMenus, "Edit7", QString(), 176, 72, 233);
    label(pgMenus, "Label9", QStringLiteral("Hint"), 176, 104);
    Edit5 = edit(pgMenus, "Edit5", QString(), 176, 120, 233);
    label(pgMenus, "Label8", QStringLiteral("Parent Menu Name"), 176, 152);
    Edit4 = edit(pgMenus, "Edit4", QString(), 176, 168, 233);

    Edit7->installEventFilter(this);
    wire(Button7, &QPushButton::clicked, &TPluginWizard::Button7Click);
    wire(Button8, &QPushButton::clicked, &TPluginWizard::Button8Click);
    wire(lstMenus, &QListWidget::itemSelectionChanged, &TPluginWizard::lstMenusClick);
    wire(lstMenus, &QListWidget::itemClicked, &TPluginWizard::lstMenusClick);
    wire(Edit4, &QLineEdit::textChanged, &TPluginWizard::Edit4Change);
    wire(Edit5, &QLineEdit::textChanged, &TPluginWizard::Edit5Change);
    wire(Edit6, &QLineEdit::textChanged, &TPluginWizard::Edit6Change);
    wire(Edit7, &QLineEdit::textChanged, &TPluginWizard::Edit7Change);
    wire(SpinEdit2, &QSpinBox::valueChanged, &TPluginWizard::SpinEdit2Change);
    wire(spinEditText(SpinEdit2), &QLineEdit::textChanged, &TPluginWizard::SpinEdit2Change);
}

void TPluginWizard::createAdvancedPage() {
    label(pgAdvanced, "Label17", QStringLiteral("Shared Unit"), 8, 8);
    edtSharedUnit =
        buttonEdit(pgAdvanced, "edtSharedUnit", QStringLiteral("Shared.pas"), 8, 24, false);
    cbCreateShare = place(new QCheckBox(QStringLiteral("Create Shared Unit"), pgAdvanced),
                          "cbCreateShare", 8, 56, 121, 17);
    label(pgAdvanced, "Label18", QStringLiteral("Shared Client Class"), 8, 80);
    edtSharedClientClass =
        edit(pgAdvanced, "edtSharedClientClass", QStringLiteral("TClientShared"), 8, 96, 193);
    label(pgAdvanced, "Label20", QStringLiteral("Shared Server Class"), 216, 80);
    edtSharedServer =
        edit(pgAdvanced, "edtSharedServer", QStringLiteral("TServerShared"), 216, 96, 193);

    cgbName = place(new THalvexCheckGroupBox(pgAdvanced), "cgbName", 8, 136, 193, 73);
    cgbName->SetCaption(QStringLiteral("Plugin Supports Name"));
    cgbName->SetAutoDisable(true);
    cgbName->SetChecked(false);
    // The children come after the box's settings and start disabled, matching the unchecked box.
    label(cgbName, "Label15", QStringLiteral("Plugin Name"), 8, 24)->setEnabled(false);
    edtPluginName = edit(cgbName, "edtPluginName", QStringLiteral("Plugin"), 8, 40, 177);
    edtPluginName->setEnabled(false);

    cgbVersion = place(new THalvexCheckGroupBox(pgAdvanced), "cgbVersion", 216, 136, 193, 73);
    cgbVersion->SetCaption(QStringLiteral("Plugin Supports Versioning"));
    cgbVersion->SetAutoDisable(true);
    cgbVersion->SetChecked(false);
    label(cgbVersion, "Label16", QStringLiteral("Plugin Version"), 8, 24)->setEnabled(false);
    SpinEdit3 = spinEdit(cgbVersion, "SpinEdit3", 8, 40, 177, 0, 30, 1);
    SpinEdit3->setEnabled(false);

    wire(edtSharedUnit, &THalvexButtonEdit::OnButtonClick,
         &TPluginWizard::edtSharedUnitButtonClick);
}

void TPluginWizard::createSettingsPage() {
    label(pgSettings, "Label14", QStringLiteral("Plugin Class Name"), 8, 8);
    edtClassName = edit(pgSettings, "edtClassName", QStringLiteral("TNewPlugin"), 8, 24, 145);
    label(pgSettings, "Label13", QStringLiteral("Unit Name"), 8, 64);
    edtFileName =
        buttonEdit(pgSettings, "edtFileName", QStringLiteral("ClientPlugin1.pas"), 8, 80, true);
    label(pgSettings, "Label19", QStringLiteral("Project Name"), 8, 112);
    edtProjName =
        buttonEdit(pgSettings, "edtProjName", QStringLiteral("Project1.dpr"), 8, 128, true);

    wire(edtFileName, &THalvexButtonEdit::OnButtonClick, &TPluginWizard::edtFileNameButtonClick);
    wire(edtProjName, &THalvexButtonEdit::OnButtonClick, &TPluginWizard::edtProjNameButtonClick);
    // The dialog sees Enter before a button edit does, so Enter finishes rather than browses.
    edtFileName->installEventFilter(this);
    edtProjName->installEventFilter(this);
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
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// ---------------------------------------------------------------------------------------------
// Plumbing

template <class Handler> void TPluginWizard::guarded(Handler &&handler) {
    try {
        handler();
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Unexpected error"));
    }
}

template <class Sender, class Signal>
void TPluginWizard::wire(Sender *sender, Signal signal, void (TPluginWizard::*handler)()) {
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
    services_.messageBox(this, fromUtf8(message), applicationTitle(),
                         halvex::mb::OK | halvex::mb::ICONERROR);
}

bool TPluginWizard::passes(const std::optional<std::string> &failure) {
    if (!failure)
        return true;
    showStop(*failure);
    return false;
}

bool TPluginWizard::IsNameInUse(std::string_view name, const Component *except) const {
    if (Component::IsNameInUse(name, except))
        return true;
    const auto *exceptObject = dynamic_cast<const QObject *>(except);
    const QList<QObject *> all = findChildren<QObject *>();
    for (const QObject *o : all) {
        if (o != exceptObject && !o->objectName().isEmpty() &&
            SameText(utf8(o->objectName()), name))
            return true;
    }
    return false;
}

bool TPluginWizard::isSimple() const {
    return rbSimple->isChecked();
}

int TPluginWizard::activePageIndex() const {
    return PageControl->currentIndex();
}

void TPluginWizard::setActivePage(int index) {
    PageControl->setCurrentIndex(index);
    updateNavigation();
}

TPluginWizard::Navigation TPluginWizard::navigationFor(int page, bool) {
    // Only the last page offers Finish; the style decides the route, not the buttons.
    const bool last = page == kSettings;
    return {page != kStyle, !last, last, last};
}

int TPluginWizard::nextPageIndex(int page, bool simple) {
    if (page == kMenus && simple)
        return kSettings;
    return std::min(page + 1, int(kSettings));
}

int TPluginWizard::previousPageIndex(int page, bool simple) {
    if (page == kSettings && simple)
        return kMenus;
    return std::max(page - 1, int(kStyle));
}

void TPluginWizard::updateNavigation() {
    const Navigation nav = navigationFor(activePageIndex(), isSimple());
    QPushButton *defaultButton = nav.finishIsDefault ? btnFinish : btnNext;
    QPushButton *otherButton = nav.finishIsDefault ? btnNext : btnFinish;
    defaultButton->setEnabled(true);
    // A focused push button is the dialog's default only for the while; dropping the flag
    // first makes setDefault name this one the default that comes back after it.
    otherButton->setDefault(false);
    defaultButton->setDefault(false);
    defaultButton->setDefault(true);
    // A navigation button about to be disabled hands the focus to the default button, so
    // that Enter and Space keep walking.
    QWidget *focus = QApplication::focusWidget();
    if ((focus == btnPrevious && !nav.previousEnabled) || (focus == btnNext && !nav.nextEnabled))
        defaultButton->setFocus(Qt::OtherFocusReason);
    btnPrevious->setEnabled(nav.previousEnabled);
    btnNext->setEnabled(nav.nextEnabled);
    btnFinish->setEnabled(nav.finishEnabled);
}

int TPluginWizard::helpContextOf(const QWidget *control) {
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        const int number = w->property(kHelpContext).toInt();
        if (number != 0)
            return number;
        if (w->isWindow())
            break;
    }
    return 0;
}

void TPluginWizard::showContextHelp() {
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        return;
    if (const int topic = helpContextOf(focus))
        services_.showHelp(this, helpFile_, topic);
}

void TPluginWizard::keyPressEvent(QKeyEvent *event) {
    // Esc does nothing here: only Cancel and the close box end the wizard without Finish.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TPluginWizard::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == edtFileName || watched == edtProjName) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            QPushButton *defaultButton = btnFinish->isDefault() ? btnFinish : btnNext;
            if (defaultButton->isEnabled())
                defaultButton->click();
            return true;
        }
    }
    if (watched == Edit7 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->text().size() == 1) {
            QChar c = key->text().at(0);
            bool drop = false;
            guarded([&] {
                Edit7KeyPress(c);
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
    halvex::PluginDescription d;
    d.style =
        rbInteractive->isChecked() ? halvex::PluginStyle::Interactive : halvex::PluginStyle::Simple;
    for (int row = 0; row < lstButtons->count(); ++row) {
        const ButtonEntry *entry = buttonEntry(row);
        if (!entry || !entry->button)
            continue;
        halvex::ButtonDefinition b;
        b.toolbarName = utf8(entry->toolbarName);
        b.Name = entry->button->Name();
        b.Position = entry->button->Position();
        b.Hint = utf8(entry->button->Hint());
        d.lstButtons.push_back(std::move(b));
    }
    for (int row = 0; row < lstMenus->count(); ++row) {
        if (const MenuEntry *entry = menuEntry(row))
            d.lstMenus.push_back(entry->record);
    }
    d.edtSharedUnit = utf8(edtSharedUnit->text());
    d.cbCreateShare = cbCreateShare->isChecked();
    d.edtSharedClientClass = utf8(edtSharedClientClass->text());
    d.edtSharedServer = utf8(edtSharedServer->text());
    d.cgbName = cgbName->Checked();
    d.edtPluginName = utf8(edtPluginName->text());
    d.cgbVersion = cgbVersion->Checked();
    d.SpinEdit3 = spinEditValue(SpinEdit3);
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
    const int i = activePageIndex();
    const int target = nextPageIndex(i, isSimple());
    bool complete = true;
    switch (i) {
    case kButtons:
        complete = ValidateButtons();
        break;
    case kMenus:
        complete = ValidateMenus();
        break;
    case kAdvanced:
        complete = ValidateAdvanced();
        break;
    default:
        break;
    }
    if (!complete)
        return;
    setActivePage(target);
}

void TPluginWizard::btnPreviousClick() {
    setActivePage(previousPageIndex(activePageIndex(), isSimple()));
}

bool TPluginWizard::ValidateButtons() {
    return passes(halvex::ValidateButtons(description()));
}

bool TPluginWizard::ValidateMenus() {
    return passes(halvex::ValidateMenus(description()));
}

bool TPluginWizard::ValidateAdvanced() {
    return passes(halvex::ValidateAdvanced(description()));
}

// ---------------------------------------------------------------------------------------------
// Button editor

TPluginWizard::ButtonEntry *TPluginWizard::buttonEntry(int row) const {
    return dynamic_cast<ButtonEntry *>(lstButtons->item(row));
}

TPluginWizard::ButtonEntry *TPluginWizard::selectedButtonEntry() const {
    const QList<QListWidgetItem *> selected = lstButtons->selectedItems();
    return selected.isEmpty() ? nullptr : dynamic_cast<ButtonEntry *>(selected.first());
}

void TPluginWizard::Button3Click() {
    const QString defaultAnswer = text(StringId::SAddButtonDefault);
    const QString s = services_.inputBox(this, text(StringId::SAddButtonCaption),
                                         text(StringId::SAddButtonPrompt), defaultAnswer);
    if (s == defaultAnswer || s.isEmpty())
        return;

    // Owned by the form from the start, so the name is checked against all of the form.
    auto button = std::make_unique<THalvexButton>(this);
    try {
        button->SetName(utf8(s));
    } catch (const halvex::EComponentError &) {
        services_.messageBox(this, text(StringId::SButtonNameTaken), applicationTitle(),
                             halvex::mb::OK);
        return;
    }
    button->setParent(Panel1);
    button->SetAlignTopLeft(true);
    button->SetCaption(s);
    button->SetShowHint(true);
    button->show();

    THalvexButton *preview = button.release();
    lstButtons->addItem(new ButtonEntry(Edit2->text(), preview));
    preview->SetPosition(lstButtons->count() - 1);
    Panel1->adjustToChildren();
}

void TPluginWizard::Button4Click() {
    ButtonEntry *entry = selectedButtonEntry();
    if (!entry)
        return;
    if (services_.messageBox(this, text(StringId::SConfirmDeleteButton), applicationTitle(),
                             halvex::mb::YESNO | halvex::mb::ICONQUESTION) != halvex::id::YES)
        return;
    {
        // The list would select a neighbour of the removed entry; nothing stays selected.
        const QSignalBlocker block(lstButtons);
        delete entry->button.data();
        delete entry;
        lstButtons->clearSelection();
        lstButtons->setCurrentItem(nullptr);
    }
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    SpinEdit1->setValue(0);
    lstButtons->setFocus(Qt::OtherFocusReason);
}

void TPluginWizard::lstButtonsClick() {
    ButtonEntry *entry = selectedButtonEntry();
    if (!entry || !entry->button)
        return;
    THalvexButton *button = entry->button;
    const QString toolbar = entry->toolbarName;
    Edit1->setText(fromUtf8(button->Name()));
    SpinEdit1->setValue(button->Position());
    Edit3->setText(button->Hint());
    Edit2->setText(toolbar);
}

void TPluginWizard::lstButtonsDrawItem(QPainter &painter, int index, const QRect &rect, bool) {
    // The brush and the text colour were chosen by the list for a plain or a selected entry.
    const ButtonEntry *entry = buttonEntry(index);
    if (!entry)
        return;
    const QPoint topLeft = rect.topLeft() + QPoint(1, 1);
    painter.drawText(QRect(topLeft, QSize(rect.width() - 1, rect.height() - 1)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, entry->name());
}

void TPluginWizard::Edit1Change() {
    ButtonEntry *entry = selectedButtonEntry();
    if (!entry || !entry->button)
        return;
    THalvexButton *button = entry->button;
    const QString value = Edit1->text();
    button->SetCaption(value);
    // The name follows only while the text is a name the form would accept; otherwise the
    // last good name stays, without a message in the middle of typing.
    const std::string name = utf8(value);
    if (name == button->Name() || !Component::IsValidIdentifier(name) || IsNameInUse(name, button))
        return;
    try {
        button->SetName(name);
    } catch (const halvex::EComponentError &) {
        return;
    }
    entry->refreshText();
}

void TPluginWizard::Edit2Change() {
    if (ButtonEntry *entry = selectedButtonEntry())
        entry->toolbarName = Edit2->text();
}

void TPluginWizard::Edit3Change() {
    ButtonEntry *entry = selectedButtonEntry();
    if (entry && entry->button)
        entry->button->SetHint(Edit3->text());
}

void TPluginWizard::SpinEdit1Change() {
    ButtonEntry *entry = selectedButtonEntry();
    if (!entry || !entry->button)
        return;
    entry->button->SetPosition(spinEditValue(SpinEdit1));
    Panel1->adjustToChildren();
}

// ---------------------------------------------------------------------------------------------
// Menu editor

TPluginWizard::MenuEntry *TPluginWizard::menuEntry(int row) const {
    return dynamic_cast<MenuEntry *>(lstMenus->item(row));
}

TPluginWizard::MenuEntry *TPluginWizard::selectedMenuEntry() const {
    const QList<QListWidgetItem *> selected = lstMenus->selectedItems();
    return selected.isEmpty() ? nullptr : dynamic_cast<MenuEntry *>(selected.first());
}

void TPluginWizard::Button7Click() {
    const QString defaultAnswer = text(StringId::SNewMenuDefault);
    const QString s = services_.inputBox(this, text(StringId::SNewMenuCaption),
                                         text(StringId::SNewMenuPrompt), defaultAnswer);
    if (s == defaultAnswer || s.isEmpty())
        return;
    auto entry = std::make_unique<MenuEntry>();
    const QString caption = dropCharacters(s, 3);
    // Fields hold 255 bytes at most; longer text is cut on a character boundary.
    halvex::setFixedText(entry->record.Name, utf8(s));
    halvex::setFixedText(entry->record.Caption, utf8(caption));
    entry->record.Position = 0;
    halvex::setFixedText(entry->record.Hint, utf8(caption + QStringLiteral(" Menu")));
    halvex::setFixedText(entry->record.ParentName, "");
    entry->refreshText();
    lstMenus->addItem(entry.release());
}

void TPluginWizard::Button8Click() {
    MenuEntry *entry = selectedMenuEntry();
    if (!entry)
        return;
    if (services_.messageBox(this, text(StringId::SConfirmDeleteMenu), applicationTitle(),
                             halvex::mb::YESNO | halvex::mb::ICONQUESTION) != halvex::id::YES)
        return;
    {
        const QSignalBlocker block(lstMenus);
        delete entry;
        lstMenus->clearSelection();
        lstMenus->setCurrentItem(nullptr);
    }
    Edit4->clear();
    Edit5->clear();
    Edit6->clear();
    Edit7->clear();
    SpinEdit2->setValue(0);
    lstMenus->setFocus(Qt::OtherFocusReason);
}

void TPluginWizard::lstMenusClick() {
    MenuEntry *entry = selectedMenuEntry();
    if (!entry)
        return;
    // Copies first: each assignment writes back into the record through its change handler.
    const halvex::TMenuDefinition r = entry->record;
    SpinEdit2->setValue(r.Position);
    Edit7->setText(fromUtf8(halvex::fixedText(r.Name)));
    Edit6->setText(fromUtf8(halvex::fixedText(r.Caption)));
    Edit5->setText(fromUtf8(halvex::fixedText(r.Hint)));
    Edit4->setText(fromUtf8(halvex::fixedText(r.ParentName)));
}

void TPluginWizard::Edit4Change() {
    if (MenuEntry *entry = selectedMenuEntry())
        halvex::setFixedText(entry->record.ParentName, utf8(Edit4->text()));
}

void TPluginWizard::Edit5Change() {
    if (MenuEntry *entry = selectedMenuEntry())
        halvex::setFixedText(entry->record.Hint, utf8(Edit5->text()));
}

void TPluginWizard::Edit6Change() {
    if (MenuEntry *entry = selectedMenuEntry())
        halvex::setFixedText(entry->record.Caption, utf8(Edit6->text()));
}

void TPluginWizard::Edit7Change() {
    MenuEntry *entry = selectedMenuEntry();
    if (!entry)
        return;
    halvex::setFixedText(entry->record.Name, utf8(Edit7->text()));
    entry->refreshText();
}

void TPluginWizard::SpinEdit2Change() {
    if (MenuEntry *entry = selectedMenuEntry())
        entry->record.Position = spinEditValue(SpinEdit2);
}

void TPluginWizard::Edit7KeyPress(QChar &key) {
    if (key == QLatin1Char(' '))
        key = QChar();
}

// ---------------------------------------------------------------------------------------------
// Help and browsing

void TPluginWizard::HalvexButton1Click() {
    if (const int topic = helpContextOf(PageControl->currentWidget()))
        services_.showHelp(this, helpFile_, topic);
}

void TPluginWizard::browse(THalvexButtonEdit *edit, const QString &defaultExtension,
                           const QString &filter) {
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
    if (!passes(halvex::CheckUnitFileName(d)))
        return;
    std::string buffer = utf8(Memo1->toPlainText());
    halvex::FinishResult result;
    try {
        result = halvex::finish(d, buffer);
    } catch (...) {
        // The buffer keeps the text that failed to be written; the error report follows.
        Memo1->setPlainText(fromUtf8(buffer));
        throw;
    }
    if (!result.checked) {
        showStop(result.checkMessage);
        return;
    }
    Memo1->setPlainText(fromUtf8(buffer));
    accept();
}
