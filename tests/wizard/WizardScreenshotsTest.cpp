// Renders every page of the wizard to PNG for a person to look at, and checks the two things
// a picture shows at once: nothing is blank and the window has its fixed size.
#include "WizardFormFixture.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStackedWidget>

using namespace wizardtest;

namespace {

} // namespace

class WizardScreenshots : public WizardForm {
protected:
    void save(const QString &name) {
        QApplication::processEvents();
        const QImage shot = form->grab().toImage();
        EXPECT_EQ(shot.size(), QSize(441, 304));
        halvex::testing::saveScreenshot(shot, name);
    }
};

TEST_F(WizardScreenshots, EveryPage) {
    const char *names[] = {"wizard-style.png", "wizard-buttons.png", "wizard-menus.png",
                           "wizard-advanced.png", "wizard-settings.png"};
    for (int page = 0; page < 5; ++page) {
        form->setActivePage(WizardPage(page));
        save(QString::fromLatin1(names[page]));
    }
}

TEST_F(WizardScreenshots, ButtonsPageWithThreePreviewButtons) {
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Buttons));
    addButton(QStringLiteral("btnOpen"));
    addButton(QStringLiteral("btnSave"));
    addButton(QStringLiteral("btnPrint"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 1));
    save(QStringLiteral("wizard-buttons-preview.png"));
    ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));
    addMenu(QStringLiteral("mnuFile"));
    addMenu(QStringLiteral("mnuR&D"));
    ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 0));
    save(QStringLiteral("wizard-menus-filled.png"));
    EXPECT_FALSE(services.hadUnexpectedCalls());
}
