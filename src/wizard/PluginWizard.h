#pragma once

#include "generator/PluginDescription.h"
#include "platform/Component.h"
#include "platform/ModalServices.h"
#include "wizard/PageNavigation.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QKeyEvent;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QLineEdit;

namespace halvex {
class ButtonListEditor;
class MenuListEditor;
class THalvexAddinManager;
class THalvexButton;
class THalvexButtonEdit;
class THalvexCheckGroupBox;
class TAutoSizePanel;
class TControlBar;
class TSpinEdit;
} // namespace halvex

// The open-file dialog's settings. One instance serves the three browse buttons and keeps the
// last default extension, filter and file name between uses.
class TOpenDialog : public halvex::Component {
public:
    using Component::Component;
    halvex::OpenFileRequest request;
};

// The wizard form: five pages of questions about a new add-in, walked with Previous and Next;
// Finish writes the generated sources. The controls are the only store of the answers;
// description() reads them into the generator's plain value.
//
// The handlers keep the names of the controls and events they serve. The two list editors
// do the work of the Buttons and Menus pages, the page rules live in PageNavigation, and the
// placing of every control in PluginWizardLayout.cpp.
//
// The form owns, as components, its preview buttons, the open-file settings `od` and the
// add-in manager placeholder; every widget is also reachable by its objectName.
class TPluginWizard : public QDialog, public halvex::Component {
    Q_OBJECT

public:
    explicit TPluginWizard(halvex::ModalServices &services, QWidget *parent = nullptr);
    ~TPluginWizard() override;

    // The answers as they stand in the controls.
    halvex::PluginDescription description() const;
    QString unitFileName() const;
    QString helpFile() const { return helpFile_; }

    halvex::WizardPage activePage() const;
    int activePageIndex() const { return static_cast<int>(activePage()); }
    // Shows a page and sets the navigation buttons to match it.
    void setActivePage(halvex::WizardPage page);

    // The property in which a control keeps its help number; 0 or absent means none.
    static constexpr const char *kHelpContext = "HelpContext";
    // The help number of a control, or of its nearest enclosing control that has one; 0 when
    // none up to the form.
    static int helpContextOf(const QWidget *control);

    // The caption of every box the form shows.
    static QString applicationTitle();

    // Preview buttons may not take the name of any widget of the form either.
    bool isNameInUse(std::string_view name, const Component *except) const override;

    // Event handlers, named after the control and the event.
    void FormCreate();
    void btnNextClick();
    void btnPreviousClick();
    bool ValidateButtons();
    bool ValidateMenus();
    bool ValidateAdvanced();
    void Button3Click();
    void Button4Click();
    void lstButtonsClick();
    void lstButtonsDrawItem(QPainter &painter, int index, const QRect &rect, bool selected);
    void Edit1Change();
    void Edit1Exit();
    void Edit2Change();
    void Edit3Change();
    void SpinEdit1Change();
    void Button7Click();
    void Button8Click();
    void lstMenusClick();
    void Edit4Change();
    void Edit5Change();
    void Edit6Change();
    void Edit7Change();
    void SpinEdit2Change();
    // A typed character on its way into Edit7; a null character drops it.
    void Edit7KeyPress(QChar &key);
    void HalvexButton1Click();
    void edtFileNameButtonClick();
    void edtSharedUnitButtonClick();
    void edtProjNameButtonClick();
    void btnFinishClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a handler; an exception that escapes it becomes the standard error report.
    template <class Handler> void guarded(Handler &&handler);
    template <class Sender, class Signal>
    void wire(Sender *sender, Signal signal, void (TPluginWizard::*handler)());
    void reportError(const QString &message);
    void showStop(const std::string &message);
    bool passes(const std::optional<std::string> &failure);
    bool isSimple() const;
    void updateNavigation();
    void showContextHelp();
    void browse(halvex::THalvexButtonEdit *edit, const QString &defaultExtension,
                const QString &filter);

    // PluginWizardLayout.cpp
    void createForm();
    void createStylePage();
    void createButtonsPage();
    void createMenusPage();
    void createAdvancedPage();
    void createSettingsPage();
    void setTabOrder();

    void createEditors();
    void connectHandlers();

    halvex::ModalServices &services_;
    QString helpFile_;
    std::unique_ptr<halvex::ButtonListEditor> buttons_;
    std::unique_ptr<halvex::MenuListEditor> menus_;

    QStackedWidget *PageControl = nullptr;
    QWidget *pgStyle = nullptr;
    QWidget *pgButtons = nullptr;
    QWidget *pgMenus = nullptr;
    QWidget *pgAdvanced = nullptr;
    QWidget *pgSettings = nullptr;
    halvex::THalvexButton *HalvexButton1 = nullptr;
    QPushButton *btnPrevious = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnFinish = nullptr;
    QPushButton *btnCancel = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    TOpenDialog *od = nullptr;
    halvex::THalvexAddinManager *HalvexAddinManager1 = nullptr;

    QRadioButton *rbSimple = nullptr;
    QRadioButton *rbInteractive = nullptr;

    halvex::TControlBar *ControlBar1 = nullptr;
    halvex::TAutoSizePanel *Panel1 = nullptr;
    QListWidget *lstButtons = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    halvex::TSpinEdit *SpinEdit1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit2 = nullptr;

    QListWidget *lstMenus = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button8 = nullptr;
    QLineEdit *Edit6 = nullptr;
    halvex::TSpinEdit *SpinEdit2 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit4 = nullptr;

    halvex::THalvexButtonEdit *edtSharedUnit = nullptr;
    QCheckBox *cbCreateShare = nullptr;
    QLineEdit *edtSharedClientClass = nullptr;
    QLineEdit *edtSharedServer = nullptr;
    halvex::THalvexCheckGroupBox *cgbName = nullptr;
    QLineEdit *edtPluginName = nullptr;
    halvex::THalvexCheckGroupBox *cgbVersion = nullptr;
    halvex::TSpinEdit *SpinEdit3 = nullptr;

    QLineEdit *edtClassName = nullptr;
    halvex::THalvexButtonEdit *edtFileName = nullptr;
    halvex::THalvexButtonEdit *edtProjName = nullptr;
};
