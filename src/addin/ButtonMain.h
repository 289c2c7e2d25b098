#pragma once

#include "addin/AddinInterface.h"
#include "controls/HalvexButton.h"
#include "platform/SlabPool.h"

#include <QPointer>
#include <cstddef>
#include <string>

namespace halvex {

class THToolServicesMain;
struct TAddinRecord;

// The host's object for one add-in toolbar button, as an add-in holds it. Once the button is
// gone (removed, or destroyed with its toolbar) getters give empty values and setters false.
class THButtonMain final : public THInterfaceMain<THButtonMain, THButtonItem> {
public:
    explicit THButtonMain(THToolServicesMain *AServices);
    HALVEX_SLAB_POOLED(THButtonMain)

    // Index in the manager's image list of the picture the button shows; -1 for none.
    std::int32_t ImageIndex = -1;
    QPointer<THalvexButton> Button;
    THButtonClickEvent ClickEvent{};
    std::string ToolbarName;
    THToolServicesMain *Services;

    // Bookkeeping of the manager, as for menu items.
    TAddinRecord *Owner = nullptr;
    std::size_t OwnerSlot = 0;
    TAddinRecord *ClickOwner = nullptr;

    bool GetEnabled() override;
    bool SetEnabled(bool Value) override;
    std::int32_t GetGroupIndex() override;
    bool SetGroupIndex(std::int32_t Value) override;
    HString GetHint() override;
    bool SetHint(HString Value) override;
    bool LoadGlyph(HModule Instance, const char *ResName) override;
    THButtonClickEvent GetOnClick() override;
    bool SetOnClick(THButtonClickEvent Value) override;
    bool SetNumGlyphs(std::int32_t Value) override;
    std::int32_t GetNumGlyphs() override;
    bool SetCaption(HString Value) override;
    HString GetCaption() override;
    bool SetImageIndex(std::int32_t Value) override;
    std::int32_t GetImageIndex() override;
    bool SetButtonStyle(::THalvexButtonStyle Value) override;
    ::THalvexButtonStyle GetButtonStyle() override;

    void checkThread(const char *operation) const;
    // Hands the object to the registry once the host let go of it.
    void bury();

private:
    friend class THInterfaceMain<THButtonMain, THButtonItem>;
    ~THButtonMain() = default;
};

// Whether `name` may name a picture resource: an identifier of at most 200 characters.
bool isResourceName(const char *name);

} // namespace halvex
