#pragma once

#include "addin/AddinInterface.h"
#include "platform/Menus.h"
#include "platform/SlabPool.h"

#include <QPointer>
#include <cstddef>
#include <string>

namespace halvex {

class THToolServicesMain;
struct TAddinRecord;

// The host's object for one menu item, as an add-in holds it. Wrappers of the host's own items
// (SystemObject) may be read but not changed, except for SetImageIndex. Once the item is gone
// (removed, or destroyed with its menu) getters give empty values and setters false.
class THMenuItemMain final : public THInterfaceMain<THMenuItemMain, THMenuItem> {
public:
    explicit THMenuItemMain(THToolServicesMain *AServices);
    HALVEX_SLAB_POOLED(THMenuItemMain)

    QPointer<TMenuItem> MenuItem;
    bool SystemObject = false;
    THMenuClickEvent ClickEvent{};
    THToolServicesMain *Services;

    // Bookkeeping of the manager: the entry in InterfaceList, the name it is found under and its
    // neighbours among the wrappers found under the same hash, the add-in that inserted the item
    // and its place in that add-in's list, and the add-in whose code the click handler is.
    std::size_t ListIndex = 0;
    std::string IndexedName;
    THMenuItemMain *PrevSameName = nullptr;
    THMenuItemMain *NextSameName = nullptr;
    TAddinRecord *Owner = nullptr;
    std::size_t OwnerSlot = 0;
    TAddinRecord *ClickOwner = nullptr;

    std::int32_t GetCount() override;
    THMenuItem *GetItem(std::int32_t Index) override;
    HString GetName() override;
    HString GetCaption() override;
    bool SetCaption(HString Value) override;
    std::int32_t GetShortCut() override;
    bool SetShortCut(std::int32_t Value) override;
    bool GetVisible() override;
    bool SetVisible(bool Value) override;
    bool GetEnabled() override;
    bool SetEnabled(bool Value) override;
    bool GetChecked() override;
    bool SetChecked(bool Value) override;
    bool GetRadioItem() override;
    bool SetRadioItem(bool Value) override;
    std::int32_t GetGroupIndex() override;
    bool SetGroupIndex(std::int32_t Value) override;
    HString GetHint() override;
    bool SetHint(HString Value) override;
    std::int32_t GetHelpContext() override;
    bool SetHelpContext(std::int32_t Value) override;
    THMenuClickEvent GetOnClick() override;
    bool SetOnClick(THMenuClickEvent Value) override;
    std::int32_t GetHandle() override;
    void SetImageIndex(std::int32_t Value) override;

    void checkThread(const char *operation) const;
    // Hands the object to the registry once the host let go of it.
    void bury();

private:
    friend class THInterfaceMain<THMenuItemMain, THMenuItem>;
    ~THMenuItemMain() = default;

    // Raises "Can Not Modify a System Object" through the tool services for a host item.
    void SystemObjectError();
    // The setters' one shape: a host item refuses, a gone item gives false, otherwise
    // set(stored), and true when get() reads back as the value given.
    template <class Setter, class Getter, class Stored, class Given>
    bool setProperty(const char *operation, Setter set, Getter get, const Stored &stored,
                     const Given &given);
    // Tells the user that the add-in asked for a shortcut another item has.
    void warnShortCutInUse(std::uint16_t shortCut, const TMenuItem &user);
};

} // namespace halvex
