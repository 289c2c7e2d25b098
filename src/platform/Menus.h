#pragma once

#include "platform/Component.h"

#include <QKeySequence>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace halvex {

// The modifier bits of a menu item's shortcut, above the key code in the low byte.
inline constexpr std::uint16_t kShortCutShift = 0x2000;
inline constexpr std::uint16_t kShortCutCtrl = 0x4000;
inline constexpr std::uint16_t kShortCutAlt = 0x8000;

class ImageList;
class TMenu;

// Raised for a sub-item index out of range, an item inserted twice, or the removal of an item
// that is not a sub-item.
class EMenuError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One item of a menu tree: a caption ("-" for a separator line, "&" before the mnemonic), its
// sub-items, a shortcut, its state and a click handler. The tree is the truth; each item drives
// one QAction, made when it first reaches a Qt menu, and an item with sub-items one QMenu.
//
// An item frees its sub-items and leaves its parent when it is destroyed; a component owner may
// free it too, whichever comes first. Changes of state reach the QAction at once; changes of the
// tree reach the Qt menus on the next turn of the event loop (or syncAll, or when a menu is about
// to show), so that inserting many items costs one rebuild instead of one per item.
class TMenuItem : public QObject, public Component {
    Q_OBJECT

public:
    explicit TMenuItem(Component *owner = nullptr);
    ~TMenuItem() override;
    // Menu items come from a pool of their own (platform/SlabPool.h, which hosts need not see).
    static void *operator new(std::size_t size);
    static void *operator new(std::size_t, void *place) noexcept { return place; }
    static void operator delete(void *object, std::size_t size);

    // Shadows Component::SetName to tell OnRename; rename menu items through this class.
    void SetName(const std::string &name);

    QString Caption() const { return caption_; }
    void SetCaption(const QString &caption);
    bool IsLine() const { return caption_ == QLatin1String("-"); }
    // Key code in the low byte plus the kShortCutShift, kShortCutCtrl and kShortCutAlt bits.
    std::uint16_t ShortCut() const { return shortCut_; }
    void SetShortCut(std::uint16_t shortCut);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Checked() const { return checked_; }
    // Checking a radio item unchecks the radio items of its parent with the same group index.
    void SetChecked(bool checked);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool radio);
    std::uint8_t GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(std::uint8_t index);
    // Shown in the window's status bar while the item is highlighted.
    QString Hint() const { return hint_; }
    void SetHint(const QString &hint);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    // An image of the menu's image list beside the caption; -1 for none.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    // A number for this item, never 0 and never reused in the process; made on first request.
    std::int32_t Handle() const;

    int Count() const { return items_ ? static_cast<int>(items_->size()) : 0; }
    // The sub-item at index; EMenuError when out of range.
    TMenuItem *Items(int index) const;
    TMenuItem *Parent() const { return parent_; }
    int IndexOf(const TMenuItem *item) const;
    // Inserts a parentless item at index 0 to Count.
    void Insert(int index, TMenuItem *item);
    void Add(TMenuItem *item) { Insert(Count(), item); }
    // Takes a sub-item out without freeing it.
    void Remove(TMenuItem *item);
    // The menu whose tree holds this item, or null.
    TMenu *Menu() const;

    // Runs OnClick, as a click of the item does. Separators and disabled items do not click.
    void Click();
    std::function<void(TMenuItem *sender)> OnClick;
    // Told after SetName changed the name.
    std::function<void(TMenuItem *sender)> OnRename;

    // Made when the item first reaches a Qt menu, or here when asked for: items that come and go
    // between two syncs never make Qt objects.
    QAction *Action() const;
    // The Qt menu of the sub-items, once there are any and the tree was brought up to date.
    QMenu *SubMenu() const { return subMenu_; }

    // Brings every Qt menu up to date with its tree now.
    static void syncAll();

    // The QKeySequence of a 16-bit shortcut; empty for 0 or a key code without a Qt key.
    static QKeySequence shortCutToKeySequence(std::uint16_t shortCut);

    // A Qt menu (or menu bar) holds at most this many sub-items of an item, and after them one
    // entry for the rest, which it holds in menus of kPartEntries each.
    static constexpr int kShownEntries = 256;
    static constexpr int kPartEntries = 256;
    // The entry of the rest, once there are more than kShownEntries sub-items and the tree was
    // brought up to date; null otherwise.
    QAction *overflowAction() const;

private:
    friend class TMenu;

    QAction *ensureAction();
    void updateAction();
    void updateIcon();
    // Enters the shortcuts of this item and its sub-items into the menu's index, or takes them out.
    void indexShortCuts(TMenu *menu, bool enter);
    void markDirty();
    void syncActions();
    void uncheckRadioSiblings();
    void restoreChecks();
    QActionGroup *radioGroup(std::uint8_t index);
    QWidget *container();
    void syncOverflow(QWidget *widget);

    QString caption_;
    std::uint16_t shortCut_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool checked_ = false;
    bool radioItem_ = false;
    std::uint8_t groupIndex_ = 0;
    QString hint_;
    int helpContext_ = 0;
    int imageIndex_ = -1;
    mutable std::int32_t handle_ = 0;

    // The sub-items, or null while there have never been any.
    const std::deque<TMenuItem *> &subItems() const;

    TMenuItem *parent_ = nullptr;
    // A deque, because items are most often added at the end and taken from either end; made
    // with the first sub-item, because an empty deque already takes more memory than the rest of
    // a leaf item, and most items are leaves.
    std::unique_ptr<std::deque<TMenuItem *>> items_;
    TMenu *rootOf_ = nullptr; // set on the root item of a TMenu only
    QAction *action_ = nullptr;
    QMenu *subMenu_ = nullptr;
    // Qt looks through a widget's whole list of actions for each one added, taken out or drawn,
    // so a Qt menu of tens of thousands of entries costs the square of their number. A menu of
    // more sub-items than kShownEntries shows the first ones and, last, an entry whose menu holds
    // the rest in parts of kPartEntries; made only for such menus.
    struct Overflow;
    std::unique_ptr<Overflow> overflow_;
    std::map<std::uint8_t, QActionGroup *> radioGroups_;
    bool dirty_ = false;
};

// A main menu: a root item whose sub-items are the menu bar's entries. Attach it to a QMenuBar;
// the images of its items come from Images.
class TMenu : public Component {
public:
    explicit TMenu(Component *owner = nullptr);
    ~TMenu() override;

    TMenuItem *Items() const { return items_.get(); }
    QMenuBar *menuBar() const { return menuBar_; }
    void setMenuBar(QMenuBar *bar);
    halvex::ImageList *Images() const { return images_; }
    void SetImages(halvex::ImageList *images);

    void Notification(Component *component, Operation operation) override;

    // An item of the tree other than `except` whose shortcut is the same key for Qt (the numeric
    // keypad's minus and the other minus are one key), or null. Qt disables both items of such a
    // pair.
    TMenuItem *shortCutUser(std::uint16_t shortCut, const TMenuItem *except) const;

private:
    friend class TMenuItem;

    // The items of the tree with a shortcut, by the Qt key it stands for.
    std::unordered_multimap<int, TMenuItem *> shortCuts_;
    std::unique_ptr<TMenuItem> items_;
    QPointer<QMenuBar> menuBar_;
    ComponentRef<halvex::ImageList> images_{*this};
};

} // namespace halvex
