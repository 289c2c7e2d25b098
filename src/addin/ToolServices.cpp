/*
 * Carries out what add-ins ask of the host's menus, toolbars and image list, and brings clicks
 * back to them. An insertion makes a host item and the wrapper the add-in holds, links the two in
 * both directions and enters the wrapper in the manager's registry. A click finds its wrapper
 * through the registry and runs the stored handler in the name of the add-in that owns it. Removal
 * keeps a strict order: the host lets go of the item, the registry retires the wrapper, the
 * wrapper's pointer is cleared, the item is freed, and the host's reference to the wrapper is
 * dropped last.
 */
#include "addin/ToolServices.h"

#include "addin/AddinManager.h"
#include "addin/AddinRegistry.h"
#include "addin/ButtonMain.h"
#include "addin/MenuItemMain.h"
#include "addin/PascalAddin.h"
#include "addin/Pictures.h"
#include "controls/HalvexButton.h"
#include "platform/ImageList.h"
#include "platform/Menus.h"
#include "platform/ModalServices.h"

#include <QApplication>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace halvex {

// Add-ins pass the SDK's values through as numbers; the runtime reads them with its own names.
static_assert(sdk::mbOk == mb::OK && sdk::mbOkCancel == mb::OKCANCEL &&
              sdk::mbYesNoCancel == mb::YESNOCANCEL && sdk::mbYesNo == mb::YESNO &&
              sdk::mbIconError == mb::ICONERROR && sdk::mbIconQuestion == mb::ICONQUESTION &&
              sdk::mbIconExclamation == mb::ICONEXCLAMATION &&
              sdk::mbIconInformation == mb::ICONINFORMATION);
// MessageBox returns the host's answer unconverted, so an add-in that compares it with the SDK's
// ids depends on these being equal.
static_assert(sdk::idOk == id::OK && sdk::idCancel == id::CANCEL && sdk::idYes == id::YES &&
              sdk::idNo == id::NO);
static_assert(sdk::scShift == kShortCutShift && sdk::scCtrl == kShortCutCtrl &&
              sdk::scAlt == kShortCutAlt);
static_assert(int{sdk::hbVSeperator} == int{hbVSeperator} &&
              int{sdk::hbHSeperator} == int{hbHSeperator} && int{sdk::hbButton} == int{hbButton});

namespace {

// One count for the whole process, shared by every manager and never reset, so that no two
// separators inserted in one run get the same name.
std::int32_t separatorCount = 0;

// The characters taken out of menu names; with them go all characters outside ASCII (the pound
// sign among them), which a component name cannot hold.
constexpr std::string_view kRemovedCharacters = " .'\"-<,>@;:]}[{#~=+_)(*&^%$!\\|";

// Asked for at each call, so a changed display name shows in the next box; Qt gives the
// application name when no display name is set.
QString applicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

// Retires the wrappers of an item's sub-items at every depth: they go with the item.
void retireSubItems(AddinRegistry &registry, TMenuItem *item) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem *sub = item->Items(i);
        // An item without a wrapper is still walked, since an add-in may have inserted items below
        // one of the host's own.
        retireSubItems(registry, sub);
        if (THMenuItemMain *wrapper = registry.menuOf(sub)) {
            registry.retireMenu(wrapper);
            wrapper->MenuItem = nullptr;
            dropHostReference(wrapper);
        }
    }
}

} // namespace

THToolServicesMain::THToolServicesMain(THalvexAddinManager *AManager) : Manager(AManager) {}

// For the operations that do not run inside guarded.
void THToolServicesMain::checkThread(const char *operation) const {
    Manager->registry().checkThread(operation);
}

// The destructor is private, so the registry is handed the function that destroys the object along
// with the object itself.
void THToolServicesMain::bury() {
    Manager->registry().bury(this, &destroy);
}

// With no parent, "&Open File..." gives "mnuOpenFile"; under a parent named "mnuFile", "Save &As"
// gives "mnuFileSaveAs". A character outside the removed set, such as the slash in "Open/Close",
// stays in, and the caller has to deal with a name that is not an identifier.
std::string THToolServicesMain::MakeMenuName(const std::string &Caption, const TMenuItem *Parent) {
    std::string text = Caption;
    // This must come before the filter, which takes out dashes: the first separator at the top
    // level becomes "mnuSepBar1", while a caption of "--" adds nothing to the prefix.
    if (text == "-")
        text = "SepBar" + std::to_string(++separatorCount);
    std::string name = (Parent ? Parent->Name() : std::string("mnu")) + text;
    // The prefix is filtered too, so an underscore in the parent's name is lost here. The cast
    // below matters where char is signed: bytes from 0x80 up would otherwise compare as negative.
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) {
                                  return static_cast<unsigned char>(c) >= 0x80 ||
                                         kRemovedCharacters.find(c) != std::string_view::npos;
                              }),
               name.end());
    return name;
}

// The item is built and named before anything is linked, so a refused name leaves the menu and the
// registry untouched. Null means that there is no menu or that the name was refused; a bad parent
// raises instead.
THMenuItem *THToolServicesMain::InsertMenu(std::int32_t Position, THMenuItem *Parent,
                                           HString Caption, THMenuClickEvent OnClick) {
    return guarded("InsertMenu", [&]() -> THMenuItem * {
        THMenuItemMain *parent = nullptr;
        if (Parent) {
            parent = Manager->registry().knownMenu(Parent);
            // A wrapper outlives its item, so a known parent may have no item left; it is refused
            // like an unknown one.
            if (!parent || !parent->MenuItem)
                throw EHalvexAddinManagerException(
                    "InsertMenu: the parent is not a menu item of this host");
        }
        TMenuItem *target = parent ? parent->MenuItem.data()
                                   : (Manager->Menu() ? Manager->Menu()->Items() : nullptr);
        // A host without a menu takes no top-level items.
        if (!target)
            return nullptr;

        auto item = std::make_unique<TMenuItem>();
        // The parent is passed only when the add-in named one; a top-level item gets the "mnu"
        // prefix, not the name of the menu's root.
        std::string name = MakeMenuName(HStringToString(Caption), parent ? target : nullptr);
        // A name that is no identifier goes to SetName as it is, so that the error shown to the
        // user is about that name.
        if (Component::isValidIdentifier(name))
            name = Manager->registry().uniqueMenuName(name);
        try {
            item->SetName(name);
        } catch (const EComponentError &error) {
            QWidget *window = Manager->ownerWindow();
            Manager->Services().messageBox(window ? window : QApplication::activeWindow(),
                                           QString::fromUtf8(error.what()), applicationTitle(),
                                           mb::ICONEXCLAMATION | mb::OK);
            return nullptr;
        }

        auto *wrapper = new THMenuItemMain(this);
        wrapper->ClickEvent = OnClick;
        // The owner is looked up once and kept, because MenuItemClick runs the handler as that
        // add-in.
        wrapper->ClickOwner = Manager->registry().handlerOwner(OnClick);
        // In a menu of 4 items, -1 becomes 0 and 99 becomes 4, which appends.
        const int position = std::min(std::max(Position, 0), target->Count());
        target->Insert(position, item.get());
        // Released only after Insert has returned, so that an exception from it still frees the
        // item.
        TMenuItem *inserted = item.release();
        wrapper->MenuItem = inserted;
        wrapper->SystemObject = false;
        inserted->SetCaption(toQString(Caption));
        // The handler holds a bare this, so the tool services must live as long as the item can be
        // clicked.
        inserted->OnClick = [this](TMenuItem *sender) { MenuItemClick(sender); };
        inserted->SetTag(reinterpret_cast<std::intptr_t>(wrapper));
        Manager->registry().addMenu(wrapper);
        // track takes a wrapper of either kind, with null in the other's place; InsertButton fills
        // the second.
        Manager->registry().track(wrapper, nullptr);
        return wrapper;
    });
}

bool THToolServicesMain::RemoveMenu(THMenuItem *Item) {
    // Outside the try block, so that whatever the check raises reaches the caller instead of
    // turning into false.
    checkThread("RemoveMenu");
    try {
        THMenuItemMain *wrapper = Manager->registry().knownMenu(Item);
        if (!wrapper)
            return false;
        TMenuItem *item = wrapper->MenuItem;
        // When the item is already gone, only the wrapper is left to retire, and the removal still
        // succeeds.
        if (item) {
            if (item->Parent()) {
                item->Parent()->Remove(item);
            } else if (!item->Caption().isEmpty()) {
                // Raises, and so gives false, when the item is not in the menu's root.
                if (!Manager->Menu())
                    return false;
                Manager->Menu()->Items()->Remove(item);
            }
        }
        // Nothing is retired until the item is unlinked: if Remove raises, the answer is false and
        // the wrapper is still registered with its item.
        Manager->registry().retireMenu(wrapper);
        wrapper->MenuItem = nullptr;
        if (item) {
            // This walks the live sub-items, so it has to run before the item is deleted.
            retireSubItems(Manager->registry(), item);
            item->OnClick = nullptr;
            // While Qt delivers a click through the item's menus, their Qt objects stay until
            // the click is over (TMenuItem sees to it).
            delete item;
        }
        // This may end the wrapper, so nothing uses it afterwards.
        dropHostReference(wrapper);
        return true;
    } catch (...) {
        return false;
    }
}

THMenuItem *THToolServicesMain::FindMenu(HString Name) {
    return guarded("FindMenu", [&]() -> THMenuItem * {
        return Manager->registry().findMenu(HStringToString(Name));
    });
}

std::int32_t THToolServicesMain::GetMenuCount() {
    // Counts the top level only, the host's own items included.
    return guarded("GetMenuCount",
                   [&] { return Manager->Menu() ? Manager->Menu()->Items()->Count() : 0; });
}

// The exception is the result here, so the call does not go through guarded.
void THToolServicesMain::RaiseError(HString Message) {
    checkThread("RaiseError");
    throw EHalvexAddinManagerException(HStringToString(Message));
}

HString THToolServicesMain::GetRegLocation() {
    return guarded("GetRegLocation", [&] {
        // One byte of an HString is not text: a location of 255 bytes passes and one of 256 is
        // refused.
        const std::string location = Manager->DoGetRegLocation();
        // Cut short, it would name another folder.
        if (location.size() > sizeof(HString) - 1)
            throw EHalvexAddinManagerException(
                "GetRegLocation: the settings location is " + std::to_string(location.size()) +
                " bytes long, more than the 255 that an HString holds; it is refused");
        return StringToHString(location);
    });
}

std::int32_t THToolServicesMain::MessageBox(HString Text, std::int32_t Flags) {
    return guarded("MessageBox", [&] {
        const std::int32_t handle = GetHandle();
        QWidget *parent = Manager->ownerWindow();
        // The handle counts only when the manager has no owner window. It goes through an unsigned
        // type so that a set top bit is not spread: 0x80000000 stays that number in a 64-bit WId.
        // QWidget::find gives null for a window that is not one of this process's widgets, and the
        // box then has no parent.
        if (!parent && handle != 0)
            parent = QWidget::find(static_cast<WId>(static_cast<std::uint32_t>(handle)));
        return Manager->Services().messageBox(parent, toQString(Text), applicationTitle(), Flags);
    });
}

std::int32_t THToolServicesMain::GetHandle() {
    return guarded("GetHandle", [&] {
        // Zero stands for no window, which is what MessageBox tests for, should the host set
        // nothing.
        std::int32_t handle = 0;
        Manager->DoGetHandle(handle);
        return handle;
    });
}

THButtonItem *THToolServicesMain::InsertButton(std::int32_t Position, HString ToolbarName,
                                               HString Hint, THButtonClickEvent OnClick) {
    return guarded("InsertButton", [&]() -> THButtonItem * {
        // Only the lower bound is applied here; the number of buttons on the toolbar is not known,
        // so a large position is left to PlaceButton.
        const int position = std::max(Position, 0);
        auto button = std::make_unique<THalvexButton>(Manager);
        // Its image list, if it ever gets one, tells it directly; the manager's other
        // components coming and going are none of its business.
        button->setHearsSiblings(false);
        auto *wrapper = new THButtonMain(this);
        // Kept because RemoveButton later names the toolbar, not the button, to the manager.
        wrapper->ToolbarName = HStringToString(ToolbarName);
        wrapper->Button = button.get();
        wrapper->ClickEvent = OnClick;
        wrapper->ClickOwner = Manager->registry().handlerOwner(OnClick);
        button->SetHint(toQString(Hint));
        button->SetTag(reinterpret_cast<std::intptr_t>(wrapper));
        button->SetShowHint(true);
        button->SetFlat(true);
        try {
            Manager->PlaceButton(position, wrapper->ToolbarName, button.get());
        } catch (...) {
            // The registry does not know the wrapper yet, so dropping the reference is all it
            // needs; the button is freed by its unique_ptr as the exception leaves.
            dropHostReference(wrapper);
            throw;
        }
        THalvexButton *placed = button.release();
        // Replaces whatever handler the host gave the button while placing it.
        QObject::disconnect(placed, &THalvexButton::OnClick, nullptr, nullptr);
        // With the button itself as the context object, the connection ends when the button does.
        QObject::connect(placed, &THalvexButton::OnClick, placed,
                         [this, placed] { ButtonItemClick(placed); });
        Manager->registry().addButton(wrapper);
        Manager->registry().track(nullptr, wrapper);
        return wrapper;
    });
}

bool THToolServicesMain::RemoveButton(THButtonItem *Item) {
    checkThread("RemoveButton");
    try {
        // No button counts as already removed, while one the registry does not know gives false.
        if (!Item)
            return true;
        THButtonMain *wrapper = Manager->registry().knownButton(Item);
        if (!wrapper)
            return false;
        // The host is told before the registry, so an exception from it leaves the wrapper and the
        // button linked as they were.
        if (Manager->ToolBarStyle() == tbsControlBar)
            Manager->RemoveButtonFromToolbar(wrapper->ToolbarName);
        else
            Manager->DoRemoveButton(wrapper->ToolbarName);
        Manager->registry().retireButton(wrapper);
        THalvexButton *button = wrapper->Button;
        wrapper->Button = nullptr;
        // While the manager is being destroyed its buttons go with it.
        if (button && !Manager->isDestroying() && !Manager->isLoading() &&
            !Manager->isDesigning()) {
            // A handler that removes its own button only hides it, and Qt frees it later from the
            // event loop; a handler that removes another button frees that one at once.
            if (button == clicking_) {
                button->hide();
                button->deleteLater();
            } else {
                delete button;
            }
        }
        dropHostReference(wrapper);
        return true;
    } catch (...) {
        return false;
    }
}

// Gives -1 both for no image and for no image list. The picture is taken before the list is looked
// up, so an error in it shows either way.
std::int32_t THToolServicesMain::addImage(THalvexImage *image, const char *operation) {
    if (!image)
        return -1;
    const QImage picture = takePicture(image, operation);
    halvex::ImageList *list = Manager->ImageList();
    return list ? list->Add(picture) : -1;
}

// Without a list the result is a null image, but a bad index raises: with 3 images, 0 to 2 pass
// and -1 and 3 do not.
QImage THToolServicesMain::imageAt(std::int32_t index) {
    const halvex::ImageList *list = Manager->ImageList();
    if (!list)
        return {};
    if (index < 0 || index >= list->Count())
        throw EHalvexAddinManagerException("Image index out of range (" + std::to_string(index) +
                                           ")");
    return list->GetBitmap(index).toImage().convertToFormat(QImage::Format_ARGB32);
}

std::int32_t THToolServicesMain::AddBitmap(HBitmap Bitmap) {
    return guarded("AddBitmap", [&] { return addImage(Bitmap, "AddBitmap"); });
}

void THToolServicesMain::GetBitmap(std::int32_t Index, HBitmap &Bitmap) {
    guarded("GetBitmap", [&] {
        // Cleared first, so that the add-in does not keep an old value if imageAt raises.
        Bitmap = nullptr;
        Bitmap = static_cast<HBitmap>(newPicture(imageAt(Index)));
    });
}

// Icons and bitmaps share one list and one numbering, so an index from here also works with
// GetBitmap.
std::int32_t THToolServicesMain::AddIcon(HIcon Icon) {
    return guarded("AddIcon", [&] { return addImage(Icon, "AddIcon"); });
}

void THToolServicesMain::GetIcon(std::int32_t Index, HIcon &Icon) {
    guarded("GetIcon", [&] {
        Icon = nullptr;
        Icon = static_cast<HIcon>(newPicture(imageAt(Index)));
    });
}

std::int32_t THToolServicesMain::GetImageCount() {
    return guarded("GetImageCount",
                   [&] { return Manager->ImageList() ? Manager->ImageList()->Count() : 0; });
}

void THToolServicesMain::MenuItemClick(TMenuItem *Sender) {
    THMenuItemMain *wrapper = Manager->registry().menuOf(Sender);
    if (!wrapper || !wrapper->ClickEvent.Code)
        return;
    // The event is copied and the description built before the call, because the handler may
    // change the wrapper or delete Sender.
    const THMenuClickEvent event = wrapper->ClickEvent;
    const std::string call = "the click handler of menu item \"" + Sender->Name() + "\"";
    // The handler may remove its own item; the wrapper lives until the call is over.
    wrapper->hostAddRef();
    Manager->registry().callReported(wrapper->ClickOwner, call, [&] {
        callClickHandler(wrapper->ClickOwner ? wrapper->ClickOwner->Pascal.get() : nullptr, event,
                         wrapper);
    });
    dropHostReference(wrapper);
}

void THToolServicesMain::ButtonItemClick(THalvexButton *Sender) {
    THButtonMain *wrapper = Manager->registry().buttonOf(Sender);
    if (!wrapper || !wrapper->ClickEvent.Code)
        return;
    const THButtonClickEvent event = wrapper->ClickEvent;
    const std::string call =
        "the click handler of a button on toolbar \"" + wrapper->ToolbarName + "\"";
    wrapper->hostAddRef();
    // Clicks can nest: if A's handler shows a message box and B is clicked meanwhile, clicking_
    // goes from null to A, to B, back to A and to null. The pointer is only compared, never
    // followed, so it may name a button that is already gone.
    const void *outer = std::exchange(clicking_, Sender);
    Manager->registry().callReported(wrapper->ClickOwner, call, [&] {
        callClickHandler(wrapper->ClickOwner ? wrapper->ClickOwner->Pascal.get() : nullptr, event,
                         wrapper);
    });
    clicking_ = outer;
    dropHostReference(wrapper);
}

} // namespace halvex
