#include "platform/Menus.h"

#include "platform/ImageList.h"
#include "platform/SlabPool.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace halvex {

namespace {

std::int32_t nextHandle = 0;

// More entries than this changing at once in a menu bar on screen are made while it is hidden.
constexpr qsizetype kManyChanges = 16;

// Items whose sub-items changed since their Qt menu was last brought up to date.
std::vector<TMenuItem *> dirtyItems;
bool syncScheduled = false;

// How many clicks Qt is delivering now. Qt delivers a click from inside the menu it came
// through, and from the menus above it: while it does, the Qt objects of items that a handler
// frees (the menu of a parent it removes, say) wait for the next turn of the event loop.
int clicksInDelivery = 0;

// The actions of freed items that a menu bar on screen still showed. Each one deleted at once
// would make the bar lay out all its entries again; they go together at the next sync instead,
// once their menus have let go of them. Never freed itself, so that what waits here when the
// program ends is still held.
std::vector<QAction *> &retiredActions = *new std::vector<QAction *>;

bool onVisibleMenuBar(const QAction *action) {
    const QList<QObject *> widgets = action->associatedObjects();
    return std::any_of(widgets.begin(), widgets.end(), [](const QObject *object) {
        const auto *bar = qobject_cast<const QMenuBar *>(object);
        return bar && bar->isVisible();
    });
}

void scheduleSync();

void discard(QObject *object) {
    if (clicksInDelivery > 0)
        object->deleteLater();
    else
        delete object;
}

int qtKeyOf(std::uint8_t code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return code; // Qt::Key_0 ... Qt::Key_Z have the ASCII codes
    if (code >= 0x60 && code <= 0x69)
        return Qt::Key_0 + (code - 0x60);
    if (code >= 0x70 && code <= 0x87)
        return Qt::Key_F1 + (code - 0x70);
    switch (code) {
    case 0x08:
        return Qt::Key_Backspace;
    case 0x09:
        return Qt::Key_Tab;
    case 0x0D:
        return Qt::Key_Return;
    case 0x1B:
        return Qt::Key_Escape;
    case 0x20:
        return Qt::Key_Space;
    case 0x21:
        return Qt::Key_PageUp;
    case 0x22:
        return Qt::Key_PageDown;
    case 0x23:
        return Qt::Key_End;
    case 0x24:
        return Qt::Key_Home;
    case 0x25:
        return Qt::Key_Left;
    case 0x26:
        return Qt::Key_Up;
    case 0x27:
        return Qt::Key_Right;
    case 0x28:
        return Qt::Key_Down;
    case 0x2D:
        return Qt::Key_Insert;
    case 0x2E:
        return Qt::Key_Delete;
    case 0x6A:
        return Qt::Key_Asterisk;
    case 0x6B:
        return Qt::Key_Plus;
    case 0x6D:
        return Qt::Key_Minus;
    case 0x6E:
        return Qt::Key_Period;
    case 0x6F:
        return Qt::Key_Slash;
    case 0xBA:
        return Qt::Key_Semicolon;
    case 0xBB:
        return Qt::Key_Equal;
    case 0xBC:
        return Qt::Key_Comma;
    case 0xBD:
        return Qt::Key_Minus;
    case 0xBE:
        return Qt::Key_Period;
    case 0xBF:
        return Qt::Key_Slash;
    case 0xC0:
        return Qt::Key_QuoteLeft;
    case 0xDB:
        return Qt::Key_BracketLeft;
    case 0xDC:
        return Qt::Key_Backslash;
    case 0xDD:
        return Qt::Key_BracketRight;
    case 0xDE:
        return Qt::Key_Apostrophe;
    default:
        return 0;
    }
}

// The Qt key a shortcut stands for; 0 for none.
int keyOf(std::uint16_t shortCut) {
    const QKeySequence keys = TMenuItem::shortCutToKeySequence(shortCut);
    return keys.isEmpty() ? 0 : keys[0].toCombined();
}

void scheduleSync() {
    if (syncScheduled || !QCoreApplication::instance())
        return;
    syncScheduled = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { TMenuItem::syncAll(); }, Qt::QueuedConnection);
}

// Makes the widget's actions the `count` that `wanted` gives by index, redoing only the stretch
// between the ends that already match: Qt looks through a widget's whole list for every action
// added or taken out, so redoing all of a menu of many items for each few that changed would
// cost the square of its size.
template <typename Wanted>
void replaceActions(QWidget *widget, qsizetype wantedCount, Wanted wanted) {
    const QList<QAction *> current = widget->actions();
    const qsizetype currentCount = current.size();
    qsizetype front = 0;
    while (front < currentCount && front < wantedCount && current[front] == wanted(front))
        ++front;
    qsizetype back = 0;
    while (back < currentCount - front && back < wantedCount - front &&
           current[currentCount - 1 - back] == wanted(wantedCount - 1 - back))
        ++back;
    const qsizetype removed = currentCount - back - front;
    const qsizetype added = wantedCount - back - front;
    if (removed == 0 && added == 0)
        return;
    // A menu bar on screen lays out all its entries again for each one that comes or goes;
    // hidden while many change, it does so once. No frame is drawn in between.
    auto *bar = qobject_cast<QMenuBar *>(widget);
    const bool hideBar = bar && bar->isVisible() && removed + added > kManyChanges &&
                         !QApplication::activePopupWidget();
    if (hideBar)
        bar->hide();
    for (qsizetype i = front; i < front + removed; ++i)
        widget->removeAction(current[i]);
    QAction *before = back > 0 ? current[currentCount - back] : nullptr;
    for (qsizetype i = front; i < front + added; ++i)
        widget->insertAction(before, wanted(i));
    if (hideBar)
        bar->show();
}

} // namespace

struct TMenuItem::Overflow {
    // Its entry stands last in the item's Qt menu; its own entries are the parts' menus.
    QMenu *menu = new QMenu;
    std::vector<QMenu *> parts;

    Overflow() { menu->setTitle(QStringLiteral("\u00bb")); }
    ~Overflow() { discard(menu); }
    Overflow(const Overflow &) = delete;
    Overflow &operator=(const Overflow &) = delete;
};

// ---------------------------------------------------------------------------------------------

TMenuItem::TMenuItem(Component *owner) : Component(owner) {}

void *TMenuItem::operator new(std::size_t size) {
    return slabAllocate<TMenuItem>(size);
}

void TMenuItem::operator delete(void *object, std::size_t size) {
    slabRelease<TMenuItem>(object, size);
}

QAction *TMenuItem::Action() const {
    return const_cast<TMenuItem *>(this)->ensureAction();
}

QAction *TMenuItem::ensureAction() {
    if (action_)
        return action_;
    action_ = new QAction;
    // A checkable action toggles itself when triggered; the item decides about its check mark,
    // so the action's state is put back before the handler runs.
    connect(action_, &QAction::triggered, action_, [this] {
        restoreChecks();
        ++clicksInDelivery;
        Click();
        --clicksInDelivery;
    });
    updateAction();
    return action_;
}

TMenuItem::~TMenuItem() {
    Destroying();
    if (parent_)
        parent_->Remove(this);
    // Sub-items go with their parent; each one takes itself out as it goes.
    while (Count() > 0)
        delete items_->back();
    if (dirty_) {
        auto it = std::find(dirtyItems.begin(), dirtyItems.end(), this);
        if (it != dirtyItems.end())
            dirtyItems.erase(it);
    }
    if (subMenu_)
        discard(subMenu_);
    if (action_) {
        // The action may be the one being triggered, whose signal still runs to this item.
        QObject::disconnect(action_, &QAction::triggered, action_, nullptr);
        if (clicksInDelivery == 0 && QCoreApplication::instance() && onVisibleMenuBar(action_)) {
            retiredActions.push_back(action_);
            scheduleSync();
        } else {
            discard(action_);
        }
    }
    for (auto &[index, group] : radioGroups_)
        discard(group);
}

void TMenuItem::SetName(const std::string &name) {
    if (name == Name())
        return;
    Component::SetName(name);
    if (OnRename)
        OnRename(this);
}

void TMenuItem::SetCaption(const QString &caption) {
    caption_ = caption;
    updateAction();
}

void TMenuItem::SetShortCut(std::uint16_t shortCut) {
    TMenu *menu = Menu();
    if (menu)
        indexShortCuts(menu, false);
    shortCut_ = shortCut;
    if (menu)
        indexShortCuts(menu, true);
    updateAction();
}

void TMenuItem::indexShortCuts(TMenu *menu, bool enter) {
    if (const int key = keyOf(shortCut_)) {
        if (enter) {
            menu->shortCuts_.emplace(key, this);
        } else {
            auto [first, last] = menu->shortCuts_.equal_range(key);
            for (auto it = first; it != last; ++it) {
                if (it->second == this) {
                    menu->shortCuts_.erase(it);
                    break;
                }
            }
        }
    }
    for (TMenuItem *item : subItems())
        item->indexShortCuts(menu, enter);
}

void TMenuItem::SetVisible(bool visible) {
    visible_ = visible;
    updateAction();
}

void TMenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    updateAction();
}

void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    if (checked_ && radioItem_)
        uncheckRadioSiblings();
    updateAction();
}

void TMenuItem::SetRadioItem(bool radio) {
    radioItem_ = radio;
    if (checked_ && radioItem_)
        uncheckRadioSiblings();
    updateAction();
}

void TMenuItem::SetGroupIndex(std::uint8_t index) {
    groupIndex_ = index;
    if (checked_ && radioItem_)
        uncheckRadioSiblings();
    updateAction();
}

void TMenuItem::SetHint(const QString &hint) {
    hint_ = hint;
    updateAction();
}

void TMenuItem::SetImageIndex(int index) {
    imageIndex_ = index;
    updateIcon();
}

std::int32_t TMenuItem::Handle() const {
    if (handle_ == 0)
        handle_ = ++nextHandle;
    return handle_;
}

const std::deque<TMenuItem *> &TMenuItem::subItems() const {
    static const std::deque<TMenuItem *> kNoItems;
    return items_ ? *items_ : kNoItems;
}

TMenuItem *TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EMenuError("List index out of bounds (" + std::to_string(index) + ")");
    return (*items_)[static_cast<size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem *item) const {
    // From both ends at once: items are most often taken out first or last.
    const std::deque<TMenuItem *> &items = subItems();
    for (size_t front = 0, back = items.size(); front < back; ++front) {
        if (items[front] == item)
            return static_cast<int>(front);
        if (items[--back] == item)
            return static_cast<int>(back);
    }
    return -1;
}

void TMenuItem::Insert(int index, TMenuItem *item) {
    if (!item)
        return;
    if (item->parent_ || item->rootOf_)
        throw EMenuError("Menu inserted twice");
    if (index < 0 || index > Count())
        throw EMenuError("List index out of bounds (" + std::to_string(index) + ")");
    if (!items_)
        items_ = std::make_unique<std::deque<TMenuItem *>>();
    items_->insert(items_->begin() + index, item);
    item->parent_ = this;
    if (TMenu *menu = Menu())
        item->indexShortCuts(menu, true);
    item->updateAction();
    markDirty();
}

void TMenuItem::Remove(TMenuItem *item) {
    const int index = IndexOf(item);
    if (index < 0)
        throw EMenuError("Sub-menu is not in menu");
    if (TMenu *menu = Menu())
        item->indexShortCuts(menu, false);
    items_->erase(items_->begin() + index);
    item->parent_ = nullptr;
    if (!item->isDestroying())
        item->updateAction();
    markDirty();
}

TMenu *TMenuItem::Menu() const {
    const TMenuItem *item = this;
    while (item->parent_)
        item = item->parent_;
    return item->rootOf_;
}

void TMenuItem::Click() {
    if (IsLine() || !enabled_)
        return;
    // A copy: the handler may free this item, and its OnClick with it.
    if (const auto handler = OnClick)
        handler(this);
}

void TMenuItem::updateAction() {
    if (!action_)
        return;
    action_->setSeparator(IsLine());
    // Styles draw a separator's text beside its line.
    action_->setText(IsLine() ? QString() : caption_);
    // QAction compares most of its properties itself, but not the shortcut or the icon, and a
    // change of either costs an event; items are updated several times on their way in.
    const QKeySequence shortCut = shortCutToKeySequence(shortCut_);
    if (action_->shortcut() != shortCut)
        action_->setShortcut(shortCut);
    action_->setVisible(visible_);
    action_->setEnabled(enabled_);
    action_->setStatusTip(hint_);
    QActionGroup *group = radioItem_ && parent_ ? parent_->radioGroup(groupIndex_) : nullptr;
    if (action_->actionGroup() != group)
        action_->setActionGroup(group);
    action_->setCheckable(checked_ || radioItem_);
    action_->setChecked(checked_);
    updateIcon();
}

void TMenuItem::updateIcon() {
    if (action_) {
        const TMenu *menu = Menu();
        const ImageList *images = menu ? menu->Images() : nullptr;
        if (images && imageIndex_ >= 0 && imageIndex_ < images->Count())
            action_->setIcon(QIcon(images->GetBitmap(imageIndex_)));
        else if (!action_->icon().isNull())
            action_->setIcon(QIcon());
    }
    for (TMenuItem *item : subItems())
        item->updateIcon();
}

void TMenuItem::uncheckRadioSiblings() {
    if (!parent_)
        return;
    for (TMenuItem *sibling : parent_->subItems()) {
        if (sibling != this && sibling->radioItem_ && sibling->checked_ &&
            sibling->groupIndex_ == groupIndex_) {
            sibling->checked_ = false;
            sibling->updateAction();
        }
    }
}

void TMenuItem::restoreChecks() {
    if (!parent_ || !radioItem_) {
        if (action_)
            action_->setChecked(checked_);
        return;
    }
    // The action group may have moved the dot among the siblings.
    for (TMenuItem *sibling : parent_->subItems()) {
        if (sibling->radioItem_ && sibling->groupIndex_ == groupIndex_ && sibling->action_)
            sibling->action_->setChecked(sibling->checked_);
    }
}

QActionGroup *TMenuItem::radioGroup(std::uint8_t index) {
    QActionGroup *&group = radioGroups_[index];
    if (!group) {
        group = new QActionGroup(nullptr);
        // Draws the actions as radio items; which one is checked is the tree's business.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    return group;
}

void TMenuItem::markDirty() {
    if (dirty_ || isDestroying())
        return;
    dirty_ = true;
    dirtyItems.push_back(this);
    scheduleSync();
}

void TMenuItem::syncAll() {
    syncScheduled = false;
    // A menu bar on screen lays out all its entries again whenever one of them changes, as each
    // does that gets its first sub-item; hidden while many items are brought up to date, it
    // does so once. No frame is drawn in between.
    std::vector<QMenuBar *> hidden;
    if (dirtyItems.size() > static_cast<std::size_t>(kManyChanges) &&
        !QApplication::activePopupWidget()) {
        for (const TMenuItem *item : dirtyItems) {
            const TMenu *menu = item->Menu();
            QMenuBar *bar = menu ? menu->menuBar() : nullptr;
            if (bar && bar->isVisible() &&
                std::find(hidden.begin(), hidden.end(), bar) == hidden.end()) {
                bar->hide();
                hidden.push_back(bar);
            }
        }
    }
    // An item's sync may make further items dirty (a new QMenu); go on until none is left.
    while (!dirtyItems.empty()) {
        std::vector<TMenuItem *> items;
        items.swap(dirtyItems);
        for (TMenuItem *item : items) {
            item->dirty_ = false;
            item->syncActions();
        }
    }
    std::vector<QAction *> retired;
    retired.swap(retiredActions);
    for (QAction *action : retired)
        delete action;
    for (QMenuBar *bar : hidden)
        bar->show();
}

QWidget *TMenuItem::container() {
    if (rootOf_)
        return rootOf_->menuBar();
    if (Count() == 0) {
        overflow_.reset();
        if (subMenu_) {
            if (action_)
                action_->setMenu(nullptr);
            delete subMenu_;
            subMenu_ = nullptr;
        }
        return nullptr;
    }
    if (!subMenu_) {
        subMenu_ = new QMenu;
        subMenu_->setObjectName(objectName());
        connect(subMenu_, &QMenu::aboutToShow, this, [this] {
            if (dirty_)
                syncAll();
        });
        ensureAction()->setMenu(subMenu_);
    }
    return subMenu_;
}

void TMenuItem::syncActions() {
    QWidget *widget = container();
    if (!widget)
        return;
    const std::deque<TMenuItem *> &items = subItems();
    if (items.size() > static_cast<std::size_t>(kShownEntries)) {
        syncOverflow(widget);
        return;
    }
    replaceActions(widget, static_cast<qsizetype>(items.size()),
                   [&](qsizetype i) { return items[static_cast<std::size_t>(i)]->ensureAction(); });
    // Its entry is out of the Qt menu now.
    overflow_.reset();
}

void TMenuItem::syncOverflow(QWidget *widget) {
    const std::deque<TMenuItem *> &items = subItems();
    const auto count = static_cast<qsizetype>(items.size());
    if (!overflow_) {
        overflow_ = std::make_unique<Overflow>();
        connect(overflow_->menu, &QMenu::aboutToShow, this, [this] {
            if (dirty_)
                syncAll();
        });
    }
    Overflow &overflow = *overflow_;
    const qsizetype partCount = (count - kShownEntries + kPartEntries - 1) / kPartEntries;
    while (static_cast<qsizetype>(overflow.parts.size()) < partCount)
        overflow.parts.push_back(new QMenu(overflow.menu));
    while (static_cast<qsizetype>(overflow.parts.size()) > partCount) {
        // Its entry leaves the overflow menu with it.
        discard(overflow.parts.back());
        overflow.parts.pop_back();
    }
    replaceActions(widget, kShownEntries + 1, [&](qsizetype i) {
        return i < kShownEntries ? items[static_cast<std::size_t>(i)]->ensureAction()
                                 : overflow.menu->menuAction();
    });
    replaceActions(overflow.menu, partCount, [&](qsizetype i) {
        return overflow.parts[static_cast<std::size_t>(i)]->menuAction();
    });
    for (qsizetype part = 0; part < partCount; ++part) {
        const qsizetype first = kShownEntries + part * kPartEntries;
        const qsizetype size = std::min<qsizetype>(kPartEntries, count - first);
        QMenu *menu = overflow.parts[static_cast<std::size_t>(part)];
        replaceActions(menu, size, [&](qsizetype i) {
            return items[static_cast<std::size_t>(first + i)]->ensureAction();
        });
        // Named by the captions of its first and last entries, as an index names a volume.
        menu->setTitle(items[static_cast<std::size_t>(first)]->action_->iconText() +
                       QStringLiteral(" \u2013 ") +
                       items[static_cast<std::size_t>(first + size - 1)]->action_->iconText());
    }
}

QAction *TMenuItem::overflowAction() const {
    return overflow_ ? overflow_->menu->menuAction() : nullptr;
}

QKeySequence TMenuItem::shortCutToKeySequence(std::uint16_t shortCut) {
    const int key = qtKeyOf(static_cast<std::uint8_t>(shortCut & 0xFF));
    if (key == 0)
        return {};
    int modifiers = 0;
    if (shortCut & kShortCutShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & kShortCutCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & kShortCutAlt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(key | modifiers);
}

// ---------------------------------------------------------------------------------------------

TMenu::TMenu(Component *owner) : Component(owner), items_(std::make_unique<TMenuItem>()) {
    items_->rootOf_ = this;
}

TMenu::~TMenu() {
    Destroying();
    items_.reset();
}

void TMenu::setMenuBar(QMenuBar *bar) {
    if (menuBar_ == bar)
        return;
    if (menuBar_) {
        // The bar holds no more than the first entries and the entry of the rest.
        for (int i = 0; i < std::min(items_->Count(), TMenuItem::kShownEntries); ++i) {
            if (QAction *action = items_->Items(i)->action_)
                menuBar_->removeAction(action);
        }
        if (QAction *rest = items_->overflowAction())
            menuBar_->removeAction(rest);
    }
    menuBar_ = bar;
    items_->markDirty();
}

void TMenu::SetImages(halvex::ImageList *images) {
    if (images_.set(images))
        items_->updateIcon();
}

TMenuItem *TMenu::shortCutUser(std::uint16_t shortCut, const TMenuItem *except) const {
    const int key = keyOf(shortCut);
    if (key == 0)
        return nullptr;
    auto [first, last] = shortCuts_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second != except)
            return it->second;
    }
    return nullptr;
}

void TMenu::Notification(Component *component, Operation operation) {
    Component::Notification(component, operation);
    if (images_.forget(component, operation) && items_)
        items_->updateIcon();
}

} // namespace halvex
