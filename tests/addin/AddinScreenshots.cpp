// A host window with add-in menus and toolbars, rendered to PNG for a person to look at; the
// pictures are checked only for what shows at once: not blank, and the add-in's parts there.
#include "AddinFixture.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

using namespace halvex;
using namespace addintest;

namespace {

class AddinScreenshots : public AddinTest {
protected:
    // Pending events are handled first so that layout and repaints reach the picture. The widget
    // renders itself through grab, so nothing lying over it on the screen gets in.
    void save(QWidget *widget, const QString &name) {
        QApplication::processEvents();
        halvex::testing::saveScreenshot(widget->grab().toImage(), name);
    }
};

TEST_F(AddinScreenshots, HostWithAddinMenusAndToolbars) {
    load("tidy");
    const TProbe &probe = load("probe");
    // Opaque ARGB values; the list starts empty, so they become images 0 to 3, the indices used
    // below.
    const std::uint32_t colours[] = {0xFFD04040, 0xFF40A040, 0xFF4060D0, 0xFFE0B020};
    for (std::uint32_t colour : colours)
        probe.AddBitmap(16, 16, colour);

    // A null parent means the menu bar itself, where index 3 is the place of Help, after File,
    // Edit and Tools.
    THMenuItem *addins = probe.InsertMenu(3, nullptr, "&Add-ins", phNone);
    THMenuItem *wrap = probe.InsertMenu(0, addins, "&Word Wrap", phLog);
    probe.MenuSetChecked(wrap, true);
    probe.MenuSetShortCut(probe.InsertMenu(1, addins, "&Count Words", phLog),
                          sdk::HalvexShortCut('W', sdk::scCtrl | sdk::scShift));
    probe.InsertMenu(2, addins, "-", phNone);
    // Position 9 is past the end and serves to append: after Word Wrap, Count Words and the
    // separator at 0 to 2, these land at 3, 4 and 5. The check mark below therefore goes to item
    // 4, Centre.
    for (const char *caption : {"&Left", "&Centre", "&Right"}) {
        THMenuItem *align = probe.InsertMenu(9, addins, caption, phLog);
        probe.MenuSetRadioItem(align, true);
        probe.MenuSetGroupIndex(align, 1);
    }
    probe.MenuSetChecked(probe.MenuGetItem(addins, 4), true);
    THMenuItem *stats = probe.InsertMenu(9, addins, "&Statistics", phLog);
    probe.MenuSetImageIndex(stats, 2);
    probe.MenuSetEnabled(probe.InsertMenu(9, addins, "&Publish", phLog), false);

    for (int i = 0; i < 3; ++i) {
        THButtonItem *button = probe.InsertButton(i, "Standard", "Colour", phLog);
        probe.ButtonSetImageIndex(button, i);
    }
    probe.ButtonSetButtonStyle(probe.InsertButton(3, "Standard", "", phNone), sdk::hbVSeperator);
    probe.ButtonSetImageIndex(probe.InsertButton(4, "Standard", "Last", phLog), 3);
    probe.ButtonSetCaption(probe.InsertButton(0, "Text", "Caption", phLog), "Go");

    form->show();
    TMenuItem::syncAll();
    save(form.get(), "addin-host.png");

    // A popup is a window of its own and is missing from the host's picture, so each one is
    // opened, grabbed and hidden before the next. The item's name keeps the two file names apart.
    for (THMenuItem *menu : {probe.FindMenu("mnuTools"), addins}) {
        TMenuItem *item = menuMain(menu)->MenuItem;
        QMenu *popup = item->SubMenu();
        ASSERT_NE(popup, nullptr);
        popup->popup(form->mapToGlobal(QPoint(40, 40)));
        save(popup, QString::fromStdString("addin-host-menu-" + item->Name() + ".png"));
        popup->hide();
    }
}

} // namespace
