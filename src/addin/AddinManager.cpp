#include "addin/AddinManager.h"

#include "addin/ButtonMain.h"
#include "addin/MenuItemMain.h"
#include "addin/PascalServer.h"
#include "addin/ToolServices.h"
#include "controls/HalvexButton.h"
#include "controls/TControlBar.h"
#include "platform/ImageList.h"
#include "platform/Menus.h"
#include "platform/QtModalServices.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <algorithm>

namespace halvex {

namespace {

std::uint64_t addressKey(const void *address) {
    return reinterpret_cast<std::uintptr_t>(address);
}

// Never 0, which FlatMap keeps for free slots.
std::uint64_t nameKey(const std::string &lowerCaseName) {
    const std::uint64_t hash = std::hash<std::string>{}(lowerCaseName);
    return hash == 0 ? 1 : hash;
}

std::string lowerCase(std::string text) {
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

THalvexAddinManager::THalvexAddinManager(Component *AOwner)
    : Component(AOwner), thread_(std::this_thread::get_id()) {
    toolServices_ = new THToolServicesMain(this);
    interfaceList_.push_back(toolServices_);
}

THalvexAddinManager::~THalvexAddinManager() {
    Destroying();
    UnloadAllAddins();
    // An add-in whose exit procedure raised stays loaded only while the manager lives.
    while (!addinList_.empty())
        unload(0, true);
    ReleaseInterfaces();
    // Button wrappers are in no list; the ones the host inserted and never removed go here.
    std::vector<THButtonMain *> buttons;
    buttons_.forEach([&](std::uint64_t key, NoValue) { buttons.push_back(buttonAt(key)); });
    for (THButtonMain *button : buttons)
        toolServices_->RemoveButton(button);
    interfaceList_.clear();
    SafeRelease(toolServices_);
    toolServices_ = nullptr;
    addinNames_.clear();
    for (Toolbar &toolbar : toolbarList_) {
        if (!toolbar.panel)
            continue;
        toolbar.panel->OnChange = nullptr;
        // A panel that never found a control bar belongs to nobody else.
        if (!toolbar.panel->parentWidget())
            delete toolbar.panel.data();
    }
    toolbarList_.clear();
}

ModalServices &THalvexAddinManager::Services() const {
    if (modalServices_)
        return *modalServices_;
    static QtModalServices qtServices;
    return qtServices;
}

void THalvexAddinManager::SetMenu(TMenu *menu) {
    if (menu == menu_)
        return;
    if (menuComponent_)
        RemoveFreeNotification(menuComponent_);
    menu_ = menu;
    menuComponent_ = menu;
    if (menuComponent_)
        FreeNotification(menuComponent_);
}

void THalvexAddinManager::SetImageList(halvex::ImageList *list) {
    if (list == imageList_)
        return;
    if (imageListComponent_)
        RemoveFreeNotification(imageListComponent_);
    imageList_ = list;
    imageListComponent_ = list;
    if (imageListComponent_)
        FreeNotification(imageListComponent_);
}

void THalvexAddinManager::Loaded() {
    Component::Loaded();
    if (!designing_ && !wrapped_) {
        wrapped_ = true;
        WrapHostMenu();
    }
}

void THalvexAddinManager::Notification(Component *AComponent, Operation operation) {
    Component::Notification(AComponent, operation);
    if (operation != Operation::opRemove || !AComponent)
        return;
    if (AComponent == menuComponent_) {
        menu_ = nullptr;
        menuComponent_ = nullptr;
    }
    if (AComponent == imageListComponent_) {
        imageList_ = nullptr;
        imageListComponent_ = nullptr;
    }
}

void THalvexAddinManager::WrapHostMenu() {
    if (!menu_)
        return;
    TMenuItem *root = menu_->Items();
    for (int i = 0; i < root->Count(); ++i)
        WrapMenuItem(root->Items(i));
}

void THalvexAddinManager::WrapMenuItem(TMenuItem *item) {
    auto *wrapper = new THMenuItemMain(toolServices_);
    wrapper->SystemObject = true;
    wrapper->MenuItem = item;
    item->SetTag(reinterpret_cast<std::intptr_t>(wrapper));
    AddMenuInterface(wrapper);
    for (int i = 0; i < item->Count(); ++i)
        WrapMenuItem(item->Items(i));
}

void THalvexAddinManager::ReleaseInterfaces() {
    for (std::size_t i = 1; i < interfaceList_.size(); ++i) {
        auto *wrapper = static_cast<THMenuItemMain *>(interfaceList_[i]);
        if (!wrapper)
            continue;
        // An inserted item that outlives the manager must not call back into it.
        if (!wrapper->SystemObject && wrapper->MenuItem) {
            wrapper->MenuItem->OnClick = nullptr;
            wrapper->MenuItem->OnRename = nullptr;
            wrapper->MenuItem->SetTag(0);
        }
        if (wrapper->MenuItem)
            wrapper->MenuItem->OnRename = nullptr;
        wrapper->PrevSameName = nullptr;
        wrapper->NextSameName = nullptr;
        interfaceList_[i] = nullptr;
        SafeRelease(wrapper);
    }
    menus_.clear();
    names_.clear();
}

// ---------------------------------------------------------------------------------------------
// Bookkeeping

void THalvexAddinManager::AddMenuInterface(THMenuItemMain *wrapper) {
    wrapper->ListIndex = interfaceList_.size();
    interfaceList_.push_back(wrapper);
    menus_.insert(addressKey(wrapper));
    // Linked even without an item, so that retiring it always finds it in its chain.
    wrapper->IndexedName = wrapper->MenuItem ? lowerCase(wrapper->MenuItem->Name()) : "";
    linkName(wrapper);
    if (TMenuItem *item = wrapper->MenuItem) {
        item->OnRename = [this](TMenuItem *sender) {
            if (THMenuItemMain *known = MenuWrapperOf(sender))
                RenameMenuInterface(known);
        };
    }
}

THMenuItemMain *THalvexAddinManager::KnownMenu(const THInterface *item) const {
    if (!item || !menus_.contains(addressKey(item)))
        return nullptr;
    return static_cast<THMenuItemMain *>(const_cast<THInterface *>(item));
}

THMenuItemMain *THalvexAddinManager::MenuWrapperOf(const TMenuItem *item) const {
    return item ? KnownMenu(reinterpret_cast<const THInterface *>(item->Tag())) : nullptr;
}

bool THalvexAddinManager::RetireMenuInterface(THMenuItemMain *wrapper) {
    if (!menus_.erase(addressKey(wrapper)))
        return false;
    interfaceList_[wrapper->ListIndex] = nullptr;
    unlinkName(wrapper);
    if (wrapper->MenuItem)
        wrapper->MenuItem->OnRename = nullptr;
    untrack(wrapper->Owner, wrapper->OwnerSlot);
    wrapper->Owner = nullptr;
    return true;
}

void THalvexAddinManager::RenameMenuInterface(THMenuItemMain *wrapper) {
    unlinkName(wrapper);
    wrapper->IndexedName = wrapper->MenuItem ? lowerCase(wrapper->MenuItem->Name()) : "";
    linkName(wrapper);
}

void THalvexAddinManager::linkName(THMenuItemMain *wrapper) {
    NameChain &chain = names_[nameKey(wrapper->IndexedName)];
    // A new wrapper is the last in the list and goes last; a renamed one goes to its place.
    THMenuItemMain *before = chain.Last;
    while (before && before->ListIndex > wrapper->ListIndex)
        before = before->PrevSameName;
    wrapper->PrevSameName = before;
    wrapper->NextSameName = before ? before->NextSameName : chain.First;
    (before ? before->NextSameName : chain.First) = wrapper;
    (wrapper->NextSameName ? wrapper->NextSameName->PrevSameName : chain.Last) = wrapper;
}

void THalvexAddinManager::unlinkName(THMenuItemMain *wrapper) {
    const std::uint64_t key = nameKey(wrapper->IndexedName);
    NameChain *chain = names_.find(key);
    if (!chain)
        return;
    (wrapper->PrevSameName ? wrapper->PrevSameName->NextSameName : chain->First) =
        wrapper->NextSameName;
    (wrapper->NextSameName ? wrapper->NextSameName->PrevSameName : chain->Last) =
        wrapper->PrevSameName;
    wrapper->PrevSameName = nullptr;
    wrapper->NextSameName = nullptr;
    if (!chain->First)
        names_.erase(key);
}

THMenuItemMain *THalvexAddinManager::FindMenuByName(const std::string &name) const {
    const std::string wanted = lowerCase(name);
    const NameChain *chain = names_.find(nameKey(wanted));
    // The chain may hold other names of the same hash; wrappers whose item the host destroyed
    // keep their entry but are found no more.
    for (THMenuItemMain *wrapper = chain ? chain->First : nullptr; wrapper;
         wrapper = wrapper->NextSameName) {
        if (wrapper->MenuItem && wrapper->IndexedName == wanted)
            return wrapper;
    }
    return nullptr;
}

void THalvexAddinManager::AddButtonInterface(THButtonMain *wrapper) {
    buttons_.insert(addressKey(wrapper));
}

THButtonMain *THalvexAddinManager::KnownButton(const THInterface *item) const {
    if (!item || !buttons_.contains(addressKey(item)))
        return nullptr;
    return static_cast<THButtonMain *>(const_cast<THInterface *>(item));
}

THButtonMain *THalvexAddinManager::buttonAt(std::uint64_t key) {
    return static_cast<THButtonMain *>(reinterpret_cast<THInterface *>(key));
}

void THalvexAddinManager::RetireButtonInterface(THButtonMain *wrapper) {
    buttons_.erase(addressKey(wrapper));
    untrack(wrapper->Owner, wrapper->OwnerSlot);
    wrapper->Owner = nullptr;
}

void THalvexAddinManager::TrackInserted(THMenuItemMain *menu, THButtonMain *button) {
    TLoadedAddin *addin = currentAddin_;
    if (!addin)
        return;
    auto &items = addin->InsertedItems;
    // Removed entries are left null; once they are the most, the list is closed up.
    if (items.size() > 64 && addin->LiveInserted * 2 < items.size()) {
        std::size_t kept = 0;
        for (const TLoadedAddin::Inserted &entry : items) {
            if (!entry.Menu && !entry.Button)
                continue;
            if (entry.Menu)
                entry.Menu->OwnerSlot = kept;
            if (entry.Button)
                entry.Button->OwnerSlot = kept;
            items[kept++] = entry;
        }
        items.resize(kept);
    }
    const std::size_t slot = items.size();
    items.push_back({menu, button});
    ++addin->LiveInserted;
    if (menu) {
        menu->Owner = addin;
        menu->OwnerSlot = slot;
    }
    if (button) {
        button->Owner = addin;
        button->OwnerSlot = slot;
    }
}

void THalvexAddinManager::untrack(TLoadedAddin *owner, std::size_t slot) {
    if (!owner || slot >= owner->InsertedItems.size())
        return;
    TLoadedAddin::Inserted &entry = owner->InsertedItems[slot];
    if (entry.Menu || entry.Button) {
        entry = {};
        --owner->LiveInserted;
    }
}

void THalvexAddinManager::removeLeftovers(TLoadedAddin &addin) {
    // Last inserted first, so that sub-items go before the items they sit under.
    for (std::size_t i = addin.InsertedItems.size(); i-- > 0;) {
        const TLoadedAddin::Inserted entry = addin.InsertedItems[i];
        if (entry.Menu)
            toolServices_->RemoveMenu(entry.Menu);
        else if (entry.Button)
            toolServices_->RemoveButton(entry.Button);
        // Whatever the removal could not do, the entry goes: the add-in is going.
        if (i < addin.InsertedItems.size())
            untrack(&addin, i);
    }
    addin.InsertedItems.clear();
    addin.LiveInserted = 0;
}

void THalvexAddinManager::removeCreatedPanels(TLoadedAddin &addin) {
    for (TAddinPanel *panel : addin.CreatedPanels) {
        auto it = std::find_if(toolbarList_.begin(), toolbarList_.end(),
                               [&](const Toolbar &toolbar) { return toolbar.panel == panel; });
        if (it == toolbarList_.end() || panel->ButtonCount != 0)
            continue;
        toolbarList_.erase(it);
        delete panel;
    }
    addin.CreatedPanels.clear();
    arrangePanels();
}

void THalvexAddinManager::forgetClickHandlersOf(const TLoadedAddin &addin) {
    // Handlers the add-in set on items it did not insert would point into its unloaded code.
    for (std::size_t i = 1; i < interfaceList_.size(); ++i) {
        auto *wrapper = static_cast<THMenuItemMain *>(interfaceList_[i]);
        if (wrapper && wrapper->ClickOwner == &addin) {
            wrapper->ClickEvent = {};
            wrapper->ClickOwner = nullptr;
        }
    }
    buttons_.forEach([&](std::uint64_t key, NoValue) {
        THButtonMain *wrapper = buttonAt(key);
        if (wrapper->ClickOwner == &addin) {
            wrapper->ClickEvent = {};
            wrapper->ClickOwner = nullptr;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Calls into add-in code

void THalvexAddinManager::CheckThread(const char *operation) const {
    if (std::this_thread::get_id() != thread_)
        throw EHalvexAddinManagerException(
            std::string(operation) +
            " was called from another thread; add-ins may call the host only on its "
            "user-interface thread");
}

std::optional<std::string> THalvexAddinManager::CallAddin(TLoadedAddin *addin,
                                                          const std::function<void()> &code) {
    TLoadedAddin *outer = std::exchange(currentAddin_, addin);
    std::optional<std::string> error;
    try {
        code();
    } catch (const std::exception &e) {
        error = e.what();
    } catch (...) {
        error = "an exception that is not a std::exception";
    }
    currentAddin_ = outer;
    return error;
}

bool THalvexAddinManager::CallAddinReported(TLoadedAddin *addin, const std::string &call,
                                            const std::function<void()> &code) {
    const std::optional<std::string> error = CallAddin(addin, code);
    if (!error)
        return true;
    const std::string who =
        addin ? "Add-in \"" + addin->Name + "\" (" + addin->Path + ")" : std::string("Add-in code");
    ReportError(who + " raised an error in " + call + ": " + *error);
    return false;
}

QWidget *THalvexAddinManager::OwnerWindow() const {
    auto *widget = dynamic_cast<QWidget *>(Owner());
    return widget ? widget->window() : nullptr;
}

void THalvexAddinManager::ReportError(const std::string &message) {
    try {
        Services().messageBox(OwnerWindow(), QString::fromStdString(message),
                              QGuiApplication::applicationDisplayName(), mb::OK | mb::ICONERROR);
    } catch (...) {
        // The report itself must not bring the host down.
    }
}

// ---------------------------------------------------------------------------------------------
// Host events and toolbars

void THalvexAddinManager::PlaceButton(int Position, const std::string &HolderName,
                                      THalvexButton *Button) {
    if (toolBarStyle_ == tbsControlBar)
        AddButtonToToolbar(Position, HolderName, Button);
    else if (OnAddButton)
        OnAddButton(this, Position, HolderName, Button);
}

void THalvexAddinManager::DoRemoveButton(const std::string &HolderName) {
    if (OnRemoveButton && !IsDestroying())
        OnRemoveButton(this, HolderName);
}

std::string THalvexAddinManager::DoGetRegLocation() {
    std::string location;
    if (OnGetRegLocation)
        OnGetRegLocation(this, location);
    return location;
}

void THalvexAddinManager::DoGetHandle(std::int32_t &Hwnd) {
    if (OnGetHandle)
        OnGetHandle(this, Hwnd);
}

TAddinPanel *THalvexAddinManager::ToolbarPanel(const std::string &name) const {
    for (const Toolbar &toolbar : toolbarList_) {
        if (SameText(toolbar.name, name))
            return toolbar.panel;
    }
    return nullptr;
}

std::vector<std::string> THalvexAddinManager::ToolbarNames() const {
    std::vector<std::string> names;
    for (const Toolbar &toolbar : toolbarList_)
        names.push_back(toolbar.name);
    return names;
}

void THalvexAddinManager::AddButtonToToolbar(int Position, const std::string &HolderName,
                                             THalvexButton *Button) {
    auto it = std::find_if(toolbarList_.begin(), toolbarList_.end(), [&](const Toolbar &toolbar) {
        return SameText(toolbar.name, HolderName);
    });
    if (it != toolbarList_.end() && !it->panel) {
        // Its control bar took it away; the name gets a new panel.
        toolbarList_.erase(it);
        it = toolbarList_.end();
    }
    if (it == toolbarList_.end()) {
        auto *panel = new TAddinPanel(controlBar_);
        panel->hide();
        if (controlBar_ && controlBar_->layout())
            controlBar_->layout()->addWidget(panel);
        panel->OnChange = [this] { arrangePanels(); };
        toolbarList_.push_back({HolderName, panel});
        if (currentAddin_)
            currentAddin_->CreatedPanels.push_back(panel);
        it = std::prev(toolbarList_.end());
    }
    TAddinPanel *panel = it->panel;
    Button->setParent(panel);
    Button->SetPosition(Position);
    Button->show();
    ++panel->ButtonCount;
    // Geometry events wait until a window is shown; the panel fits its row now.
    panel->adjustToButtons();
    // A panel without a control bar would become a window of its own.
    if (panel->parentWidget())
        panel->show();
    arrangePanels();
}

void THalvexAddinManager::RemoveButtonFromToolbar(const std::string &HolderName) {
    TAddinPanel *panel = ToolbarPanel(HolderName);
    if (!panel)
        return;
    --panel->ButtonCount;
    panel->adjustToButtons();
    if (panel->ButtonCount == 0 && !IsDestroying() && !IsLoading() && !designing_) {
        panel->hide();
        arrangePanels();
    }
}

void THalvexAddinManager::arrangePanels() {
    if (IsDestroying() || !controlBar_ || controlBar_->layout())
        return;
    // A control bar of the kit lines up its bands itself, also when it changes width.
    if (auto *bar = qobject_cast<TControlBar *>(controlBar_.data())) {
        bar->arrange();
        return;
    }
    std::vector<TAddinPanel *> shown;
    std::vector<QSize> sizes;
    for (const Toolbar &toolbar : toolbarList_) {
        if (toolbar.panel && !toolbar.panel->isHidden() &&
            toolbar.panel->parentWidget() == controlBar_) {
            shown.push_back(toolbar.panel);
            sizes.push_back(toolbar.panel->size());
        }
    }
    const std::vector<QPoint> places = TBandGeometry::arrange(sizes, controlBar_->width());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i]->pos() != places[i])
            shown[i]->move(places[i]);
    }
}

} // namespace halvex
