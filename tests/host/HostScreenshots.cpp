// The host with the example add-ins loaded, rendered to PNG for a person to look at: its menus
// and toolbars, a menu open with its hint in the status bar, and the box a bad file brings up.
#include "HostFixture.h"
#include "controls/HalvexButton.h"
#include "host/HostControlBar.h"
#include "host/HostWindow.h"
#include "platform/Menus.h"
#include "platform/QtModalServices.h"
#include "support/Screenshots.h"
#include "support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace halvex;

namespace hosttest {

namespace {

void settle() {
    TMenuItem::syncAll();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The window with the popup menu drawn where it stands on the screen.
QImage windowWithPopup(QWidget &window, QMenu *popup) {
    QImage picture = window.grab().toImage();
    if (!popup || !popup->isVisible())
        return picture;
    const QPoint at = window.mapFromGlobal(popup->pos());
    const QRect united = picture.rect().united(QRect(at, popup->size()));
    QImage canvas(united.size(), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(-united.topLeft(), picture);
    painter.drawPixmap(at - united.topLeft(), popup->grab());
    return canvas;
}

void save(const QImage &picture, const char *name) {
    halvex::testing::saveScreenshot(picture, QString::fromLatin1(name));
}

TEST(HostScreenshots, HostWithTheExampleAddins) {
    halvex::testing::ensureApplication();
    QApplication::setApplicationDisplayName(kTitle);
    ScriptedModalServices modal;
    HostWindow window(modal);
    window.resize(640, 360);
    window.show();
    window.editor()->setPlainText("A document of the host's own.\nThe add-ins put their menus "
                                  "and toolbars around it.");
    ASSERT_TRUE(window.loadAddin(kPaletteAddin).Ok());
    ASSERT_TRUE(window.loadAddin(kToolsAddin).Ok());
    // Choose the triangle and flip it: the Flipped toolbar appears with the copy.
    QString error;
    for (const char *button : {"Palette:Triangle", "Palette:Flip the chosen shape"}) {
        THalvexButton *found = window.findToolbarButton(QString::fromLatin1(button), error);
        ASSERT_NE(found, nullptr) << error.toStdString();
        found->click();
    }
    settle();
    save(window.grab().toImage(), "host-addins.png");

    // Narrower than a row of toolbars: the bands wrap, as the menu bar does.
    window.resize(160, 360);
    settle();
    const QList<QWidget *> panels = window.ControlBar()->visiblePanels();
    ASSERT_GE(panels.size(), 2);
    EXPECT_GT(panels.back()->y(), panels.front()->y());
    save(window.grab().toImage(), "host-narrow.png");
    window.resize(640, 360);
    settle();

    // The Tools menu open from the menu bar, Run highlighted, its hint in the status bar.
    TMenuItem *tools = window.findMenuItem("mnuTools");
    TMenuItem *run = window.findMenuItem("mnuToolsRun");
    ASSERT_TRUE(tools && run);
    settle();
    window.menuBar()->setActiveAction(tools->Action());
    settle();
    ASSERT_NE(tools->SubMenu(), nullptr);
    tools->SubMenu()->setActiveAction(run->Action());
    settle();
    EXPECT_EQ(window.statusBar()->currentMessage(), "Run Menu");
    save(windowWithPopup(window, tools->SubMenu()), "host-tools-menu.png");
    tools->SubMenu()->hide();

    // The Palette menu, with the add-in's pictures beside its items.
    TMenuItem *palette = window.findMenuItem("mnuPalette");
    ASSERT_NE(palette, nullptr);
    window.menuBar()->setActiveAction(palette->Action());
    settle();
    save(windowWithPopup(window, palette->SubMenu()), "host-palette-menu.png");
    palette->SubMenu()->hide();
    settle();

    // The box a bad file brings up, as the host shows it.
    const QTemporaryDir dir;
    const QString bad = dir.filePath("libnotes.so");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("These are notes, not a library; long enough for an ELF header.\n");
    file.close();
    const TAddinLoadResult result = window.Manager()->loadAddin(bad.toStdString());
    ASSERT_FALSE(result.Ok());
    const auto box = QtModalServices::createMessageBox(
        &window, QString::fromStdString(result.Message), kTitle, mb::OK | mb::ICONERROR);
    box->show();
    settle();
    save(box->grab().toImage(), "host-load-error.png");
}

} // namespace

} // namespace hosttest
