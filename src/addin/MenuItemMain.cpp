/*
 * Carries an add-in's calls on a menu item over to the host's TMenuItem. The methods an add-in
 * calls run their bodies inside guarded(), which gets the operation's name, and getters answer
 * with an empty value, zero or false when MenuItem is null. Most setters go through setProperty,
 * which refuses system objects, sets the value and reads it back to learn whether it was taken.
 * Shortcuts take a path of their own because of conflicts with other items, and the click handler
 * is kept in this object instead of the menu item.
 */
#include "addin/MenuItemMain.h"

#include "addin/AddinRegistry.h"
#include "addin/ToolServices.h"
#include "platform/ModalServices.h"

#include <QGuiApplication>

namespace halvex {

// AServices must not be null and has to outlive this object, since the methods use it without a
// check.
THMenuItemMain::THMenuItemMain(THToolServicesMain *AServices) : Services(AServices) {}

void THMenuItemMain::checkThread(const char *operation) const {
    Services->checkThread(operation);
}

void THMenuItemMain::bury() {
    // clear() alone may keep the buffer, so shrink_to_fit() asks for its memory back before the
    // object goes to the registry, which receives destroy along with it.
    IndexedName.clear();
    IndexedName.shrink_to_fit();
    Services->Manager->registry().bury(this, &destroy);
}

// Expects MenuItem to be set and its shortcut already cleared, as SetShortCut does, so that the
// message is true when it appears.
void THMenuItemMain::warnShortCutInUse(std::uint16_t shortCut, const TMenuItem &user) {
    const TAddinRecord *addin = Services->Manager->registry().current();
    const QKeySequence keys = TMenuItem::shortCutToKeySequence(shortCut);
    // The registry may know of no current add-in; the sentence then starts with "An add-in".
    const std::string text = (addin ? "Add-in \"" + addin->Name + "\"" : std::string("An add-in")) +
                             " asked for the shortcut " +
                             keys.toString(QKeySequence::PortableText).toStdString() +
                             " for its menu item " + MenuItem->Name() + ", but the menu item " +
                             user.Name() + " has it already; the item keeps no shortcut.";
    QWidget *window = Services->Manager->ownerWindow();
    Services->Manager->Services().messageBox(window, QString::fromStdString(text),
                                             QGuiApplication::applicationDisplayName(),
                                             mb::ICONEXCLAMATION | mb::OK);
}

// Setters call this before they test MenuItem, so a system object is reported even when its menu
// item is gone.
void THMenuItemMain::SystemObjectError() {
    if (SystemObject)
        Services->RaiseError(StringToHString("Can Not Modify a System Object"));
}

namespace {

// Whether a property, read back, is the value the add-in gave.
bool sameValue(const QString &stored, const HString &given) {
    // Compares in the add-in's string form, so text that changed on its way through QString does
    // not count as stored.
    return sameHString(toHString(stored), given);
}
// The two types may differ in width. The comparison is made on the widened numbers, so a value
// that was cut down to fit is noticed.
template <class Stored, class Given> bool sameValue(const Stored &stored, const Given &given) {
    return stored == given;
}

} // namespace

// Takes the value twice: `stored` in the type the menu item's setter wants and `given` as the
// add-in passed it. The result is true if reading the property back gives the latter, so a setter
// that adjusts or refuses a value yields false.
template <class Setter, class Getter, class Stored, class Given>
bool THMenuItemMain::setProperty(const char *operation, Setter set, Getter get,
                                 const Stored &stored, const Given &given) {
    return guarded(operation, [&] {
        SystemObjectError();
        if (!MenuItem)
            return false;
        (MenuItem.data()->*set)(stored);
        return sameValue((MenuItem.data()->*get)(), given);
    });
}

std::int32_t THMenuItemMain::GetCount() {
    return guarded("GetCount", [&] { return MenuItem ? MenuItem->Count() : 0; });
}

THMenuItem *THMenuItemMain::GetItem(std::int32_t Index) {
    return guarded("GetItem", [&]() -> THMenuItem * {
        if (!MenuItem)
            return nullptr;
        // Items() gives the host's own menu item, while the add-in needs the interface object that
        // stands for it, which the registry looks up.
        return Services->Manager->registry().menuOf(MenuItem->Items(Index));
    });
}

HString THMenuItemMain::GetName() {
    return guarded("GetName",
                   [&] { return MenuItem ? StringToHString(MenuItem->Name()) : HString{}; });
}

HString THMenuItemMain::GetCaption() {
    return guarded("GetCaption",
                   [&] { return MenuItem ? toHString(MenuItem->Caption()) : HString{}; });
}

bool THMenuItemMain::SetCaption(HString Value) {
    return setProperty("SetCaption", &TMenuItem::SetCaption, &TMenuItem::Caption, toQString(Value),
                       Value);
}

// Zero stands both for an item without a shortcut and for one that is gone.
std::int32_t THMenuItemMain::GetShortCut() {
    return guarded("GetShortCut",
                   [&] { return MenuItem ? std::int32_t{MenuItem->ShortCut()} : 0; });
}

bool THMenuItemMain::SetShortCut(std::int32_t Value) {
    return guarded("SetShortCut", [&] {
        SystemObjectError();
        if (!MenuItem)
            return false;
        // A shortcut has 16 bits. Higher bits are dropped here but not in the comparison at the
        // end: 0x14053 sets 0x4053 and returns false.
        const auto shortCut = static_cast<std::uint16_t>(Value & 0xFFFF);
        // Qt gives a key that two items have to neither of them: the host's own Save would
        // stop answering Ctrl+S without a word.
        const TMenu *menu = MenuItem->Menu();
        // An item that belongs to no menu has nothing to be compared with and takes the shortcut
        // unchecked.
        if (const TMenuItem *user = menu ? menu->shortCutUser(shortCut, MenuItem) : nullptr) {
            // The item's former shortcut goes too, so a refused request leaves it with none, as
            // the warning says.
            MenuItem->SetShortCut(0);
            warnShortCutInUse(shortCut, *user);
            return false;
        }
        MenuItem->SetShortCut(shortCut);
        return MenuItem->ShortCut() == Value;
    });
}

bool THMenuItemMain::GetVisible() {
    return guarded("GetVisible", [&] { return MenuItem && MenuItem->Visible(); });
}

bool THMenuItemMain::SetVisible(bool Value) {
    return setProperty("SetVisible", &TMenuItem::SetVisible, &TMenuItem::Visible, Value, Value);
}

bool THMenuItemMain::GetEnabled() {
    return guarded("GetEnabled", [&] { return MenuItem && MenuItem->Enabled(); });
}

bool THMenuItemMain::SetEnabled(bool Value) {
    return setProperty("SetEnabled", &TMenuItem::SetEnabled, &TMenuItem::Enabled, Value, Value);
}

bool THMenuItemMain::GetChecked() {
    return guarded("GetChecked", [&] { return MenuItem && MenuItem->Checked(); });
}

bool THMenuItemMain::SetChecked(bool Value) {
    return setProperty("SetChecked", &TMenuItem::SetChecked, &TMenuItem::Checked, Value, Value);
}

bool THMenuItemMain::GetRadioItem() {
    return guarded("GetRadioItem", [&] { return MenuItem && MenuItem->RadioItem(); });
}

bool THMenuItemMain::SetRadioItem(bool Value) {
    return setProperty("SetRadioItem", &TMenuItem::SetRadioItem, &TMenuItem::RadioItem, Value,
                       Value);
}

std::int32_t THMenuItemMain::GetGroupIndex() {
    return guarded("GetGroupIndex",
                   [&] { return MenuItem ? std::int32_t{MenuItem->GroupIndex()} : 0; });
}

bool THMenuItemMain::SetGroupIndex(std::int32_t Value) {
    // Keeps the low eight bits and compares with the full number: 300 stores 44 and returns false,
    // and -1 stores 255 and returns false, though the group has changed in both cases.
    return setProperty("SetGroupIndex", &TMenuItem::SetGroupIndex, &TMenuItem::GroupIndex,
                       static_cast<std::uint8_t>(Value & 0xFF), Value);
}

HString THMenuItemMain::GetHint() {
    return guarded("GetHint", [&] { return MenuItem ? toHString(MenuItem->Hint()) : HString{}; });
}

bool THMenuItemMain::SetHint(HString Value) {
    return setProperty("SetHint", &TMenuItem::SetHint, &TMenuItem::Hint, toQString(Value), Value);
}

std::int32_t THMenuItemMain::GetHelpContext() {
    return guarded("GetHelpContext", [&] { return MenuItem ? MenuItem->HelpContext() : 0; });
}

bool THMenuItemMain::SetHelpContext(std::int32_t Value) {
    return setProperty("SetHelpContext", &TMenuItem::SetHelpContext, &TMenuItem::HelpContext, Value,
                       Value);
}

THMenuClickEvent THMenuItemMain::GetOnClick() {
    // Does not look at MenuItem, so the handler can still be read after the menu item is gone.
    return guarded("GetOnClick", [&] { return ClickEvent; });
}

bool THMenuItemMain::SetOnClick(THMenuClickEvent Value) {
    return guarded("SetOnClick", [&] {
        SystemObjectError();
        ClickEvent = Value;
        // The owner is derived from the handler itself and must be renewed with it, or ClickOwner
        // would name the add-in of the previous handler.
        ClickOwner = Services->Manager->registry().handlerOwner(Value);
        return true;
    });
}

std::int32_t THMenuItemMain::GetHandle() {
    return guarded("GetHandle", [&] { return MenuItem ? MenuItem->Handle() : 0; });
}

// Has no result, so nothing is read back and the add-in is not told when the menu item is gone.
void THMenuItemMain::SetImageIndex(std::int32_t Value) {
    guarded("SetImageIndex", [&] {
        if (MenuItem)
            MenuItem->SetImageIndex(Value);
    });
}

} // namespace halvex
