#pragma once

#include "addin/AddinInterface.h"

#include <QImage>
#include <cstddef>
#include <string>

namespace halvex {

class THalvexAddinManager;
class THalvexButton;
class TMenuItem;

// The host's tool services: the one object every add-in of a manager receives, through which it
// inserts, finds and removes menu items and toolbar buttons, raises errors, shows message boxes,
// asks for the registry location and a window handle, and uses the manager's image list.
class THToolServicesMain final : public THInterfaceMain<THToolServicesMain, THToolServices> {
public:
    explicit THToolServicesMain(THalvexAddinManager *AManager);

    THalvexAddinManager *Manager;

    THMenuItem *InsertMenu(std::int32_t Position, THMenuItem *Parent, HString Caption,
                           THMenuClickEvent OnClick) override;
    bool RemoveMenu(THMenuItem *Item) override;
    THMenuItem *FindMenu(HString Name) override;
    std::int32_t GetMenuCount() override;
    void RaiseError(HString Message) override;
    HString GetRegLocation() override;
    std::int32_t MessageBox(HString Text, std::int32_t Flags) override;
    std::int32_t GetHandle() override;
    THButtonItem *InsertButton(std::int32_t Position, HString ToolbarName, HString Hint,
                               THButtonClickEvent OnClick) override;
    bool RemoveButton(THButtonItem *Item) override;
    std::int32_t AddBitmap(HBitmap Bitmap) override;
    void GetBitmap(std::int32_t Index, HBitmap &Bitmap) override;
    std::int32_t AddIcon(HIcon Icon) override;
    void GetIcon(std::int32_t Index, HIcon &Icon) override;
    std::int32_t GetImageCount() override;

    // The click handlers set on inserted menu items and buttons: they run the add-in's handler
    // of the item's wrapper, under the guard, as the add-in that set it.
    void MenuItemClick(TMenuItem *Sender);
    void ButtonItemClick(THalvexButton *Sender);

    // The component name of an inserted item: "mnu" or the parent's name, then the caption
    // ("SepBar" and the process-wide separator number for "-"), without the punctuation that
    // menu captions carry and without the characters outside ASCII. InsertMenu makes it unique
    // (AddinRegistry::uniqueMenuName).
    static std::string MakeMenuName(const std::string &Caption, const TMenuItem *Parent);

    void checkThread(const char *operation) const;
    // Hands the object to the registry once the host let go of it.
    void bury();

private:
    friend class THInterfaceMain<THToolServicesMain, THToolServices>;
    ~THToolServicesMain() = default;

    std::int32_t addImage(THalvexImage *image, const char *operation);
    QImage imageAt(std::int32_t index);

    // The button whose click is being handled, so that removing it from its own handler defers
    // freeing it until Qt has finished delivering the click.
    const void *clicking_ = nullptr;
};

} // namespace halvex
