#include "addin/AddinManager.h"

#include "addin/AddinRegistry.h"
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

THalvexAddinManager::THalvexAddinManager(Component *AOwner) : Component(AOwner) {
    toolServices_ = new THToolServicesMain(this);
    registry_ = std::make_unique<AddinRegistry>(*this);
}

THalvexAddinManager::~THalvexAddinManager() {
    Destroying();
    UnloadAllAddins();
    // An add-in whose exit procedure raised stays loaded only while the manager lives.
    while (!registry_->addins().empty())
        unload(0, true);
    ReleaseInterfaces();
    // Button wrappers are in no list; the ones the host inserted and never removed go here.
    for (THButtonMain *button : registry_->buttons())
        toolServices_->RemoveButton(button);
    dropHostReference(toolServices_);
    toolServices_ = nullptr;
    // No add-in is left that could hold anything the host handed out.
    registry_->sweep();
    registry_.reset();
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
    menu_.set(menu);
}

void THalvexAddinManager::SetImageList(halvex::ImageList *list) {
    imageList_.set(list);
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
    menu_.forget(AComponent, operation);
    imageList_.forget(AComponent, operation);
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
    registry_->addMenu(wrapper);
    for (int i = 0; i < item->Count(); ++i)
        WrapMenuItem(item->Items(i));
}

void THalvexAddinManager::ReleaseInterfaces() {
    registry_->releaseMenus();
}

QWidget *THalvexAddinManager::ownerWindow() const {
    auto *widget = dynamic_cast<QWidget *>(Owner());
    return widget ? widget->window() : nullptr;
}

std::size_t THalvexAddinManager::addinErrorCount() const {
    return registry_->reportedErrors();
}

void THalvexAddinManager::reportError(const std::string &message) {
    try {
        Services().messageBox(ownerWindow(), QString::fromStdString(message),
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
    if (OnRemoveButton && !isDestroying())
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

TAddinPanel *THalvexAddinManager::toolbarPanel(const std::string &name) const {
    TAddinPanel *panel = findPanel(name);
    // Whoever asks for a panel sees its buttons where they go.
    if (panel)
        panel->adjustIfScheduled();
    return panel;
}

TAddinPanel *THalvexAddinManager::findPanel(const std::string &name) const {
    for (const Toolbar &toolbar : toolbarList_) {
        if (sameText(toolbar.name, name))
            return toolbar.panel;
    }
    return nullptr;
}

std::vector<std::string> THalvexAddinManager::toolbarNames() const {
    std::vector<std::string> names;
    for (const Toolbar &toolbar : toolbarList_)
        names.push_back(toolbar.name);
    return names;
}

void THalvexAddinManager::AddButtonToToolbar(int Position, const std::string &HolderName,
                                             THalvexButton *Button) {
    auto it = std::find_if(toolbarList_.begin(), toolbarList_.end(), [&](const Toolbar &toolbar) {
        return sameText(toolbar.name, HolderName);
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
        if (TAddinRecord *addin = registry_->current())
            addin->CreatedPanels.push_back(panel);
        it = std::prev(toolbarList_.end());
    }
    TAddinPanel *panel = it->panel;
    // Lined up and fitted once for all the buttons placed before the event loop runs again; a
    // panel on screen is hidden until then.
    panel->holdForChange();
    Button->setParent(panel);
    Button->SetPosition(Position);
    Button->show();
    ++panel->ButtonCount;
    // A panel without a control bar would become a window of its own; a held one shows when it
    // is adjusted.
    if (panel->parentWidget() && !panel->isHeld())
        panel->show();
    arrangePanels();
}

void THalvexAddinManager::RemoveButtonFromToolbar(const std::string &HolderName) {
    TAddinPanel *panel = findPanel(HolderName);
    if (!panel)
        return;
    --panel->ButtonCount;
    panel->holdForChange();
    if (panel->ButtonCount == 0 && !isDestroying() && !isLoading() && !designing_) {
        panel->hide();
        arrangePanels();
    }
}

void THalvexAddinManager::removeCreatedPanels(const std::vector<TAddinPanel *> &panels) {
    for (TAddinPanel *panel : panels) {
        auto it = std::find_if(toolbarList_.begin(), toolbarList_.end(),
                               [&](const Toolbar &toolbar) { return toolbar.panel == panel; });
        if (it == toolbarList_.end() || panel->ButtonCount != 0)
            continue;
        toolbarList_.erase(it);
        delete panel;
    }
    arrangePanels();
}

void THalvexAddinManager::arrangePanels() {
    if (isDestroying() || !controlBar_ || controlBar_->layout())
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
