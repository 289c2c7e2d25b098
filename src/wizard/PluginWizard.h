#pragma once

#include "generator/PluginDescription.h"
#include "platform/Component.h"
#include "platform/ModalServices.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QLineEdit;

namespace halvex {
class THalvexButton;
class THalvexButtonEdit;
class THalvexCheckGroupBox;
class TAutoSizePanel;
class TControlBar;
} // namespace halvex

// The open-file dialog's settings. One instance serves the three browse buttons and keeps the
// last default extension, filter and file name between uses.
class TOpenDialog : public halvex::Component {
public:
    using Component::Component;
    halvex::OpenFileRequest request;
};

// The wizard form of the module MainUnit: five pages of questions about a new add-in, walked
// with Previous and Next; Finish writes the generated sources. The controls are the only store
// of the answers; description() reads them into the generator's plain value.
//
// The form owns, as components, its preview buttons, the open-file settings `od` and the
// add-in manager placeholder; every widget is also reachable by its objectName.
class TPluginWizard : public QDialog, public halvex::Component {
    Q_OBJECT

public:
    enum PageIndex { kStyle = 0, kButtons = 1, kMenus = 2, kAdvanced = 3, kSettings = 4 };

    explicit TPluginWizard(halvex::ModalServices &services, QWidget *parent = nullptr);
    ~TPluginWizard() override;

    // The answers as they stand in the controls.
    halvex::PluginDescription description() const;
    QString unitFileName() const;
    QString helpFile() const { return helpFile_; }

    int activePageIndex() const;
    // Shows a page and sets the navigation buttons to match it.
    void setActivePage(int index);

    // The state of Previous, Next and Finish for a page and a style, in one place.
    struct Navigation {
        bool previousEnabled;
        bool nextEnabled;
        bool finishEnabled;
        bool finishIsDefault; // otherwise Next is the default button
        bool operator==(const Navigation &) const = default;
    };
    static Navigation navigationFor(int page, bool simple);
    // Where Next and Previous lead: the Simple style has no Advanced page.
    static int nextPageIndex(int page, bool simple);
    static int previousPageIndex(int page, bool simple);

    // The help number of a control, or of its nearest enclosing control that has one; 0 when
    // none up to the form.
    static int helpContextOf(const QWidget *control);

    // The caption of every box the form shows.
    static QString applicationTitle();

    // Preview buttons may not take the name of any widget of the form either.
    bool IsNameInUse(std::string_view name, const Component *except) const override;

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

    void createForm();
    void createStylePage();
    void createButtonsPage();
    void createMenusPage();
    void createAdvancedPage();
    void createSettingsPage();
    void setTabOrder();

    class ButtonEntry;
    class MenuEntry;
    ButtonEntry *selectedButtonEntry() const;
    MenuEntry *selectedMenuEntry() const;
    ButtonEntry *buttonEntry(int row) const;
    MenuEntry *menuEntry(int row) const;

    halvex::ModalServices &services_;
    QString helpFile_;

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
    halvex::Component *HalvexAddinManager1 = nullptr;

    QRadioButton *rbSimple = nullptr;
    QRadioButton *rbInteractive = nullptr;

    halvex::TControlBar *ControlBar1 = nullptr;
    halvex::TAutoSizePanel *Panel1 = nullptr;
    QListWidget *lstButtons = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit2 = nullptr;

    QListWidget *lstMenus = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button8 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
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
    QSpinBox *SpinEdit3 = nullptr;

    QLineEdit *edtClassName = nullptr;
    halvex::THalvexButtonEdit *edtFileName = nullptr;
    halvex::THalvexButtonEdit *edtProjName = nullptr;
};
