// Renders every page of the wizard to PNG for a person to look at, and checks the two things
// a picture shows at once: nothing is blank and the window has its fixed size.
#include "WizardFormFixture.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStackedWidget>

using namespace wizardtest;

namespace {

QString screenshotDir() {
    const QString dir = QStringLiteral(HALVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir;
}

// Distinct colours in the picture: a page that failed to paint is one flat colour.
int colourCount(const QImage &image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

} // namespace

class WizardScreenshots : public WizardForm {
protected:
    void save(const QString &name) {
        QApplication::processEvents();
        const QPixmap shot = form->grab();
        EXPECT_EQ(shot.size(), QSize(441, 304));
        EXPECT_GT(colourCount(shot.toImage()), 8) << name.toStdString();
        const QString path = screenshotDir() + QLatin1Char('/') + name;
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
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
