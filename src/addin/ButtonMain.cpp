/*
 * Implements the button wrapper through which an add-in reads and changes one toolbar button. The
 * accessors run inside guarded() under their own names and pass the work to Button; without a
 * Button, getters of its properties give a neutral value and setters of them return false. Most
 * setters read the property back, so true means that the button really took the value. The click
 * handler and the image index are kept in the wrapper itself, and the registry uses the handler's
 * code address to find what must go when a library is unloaded.
 */
#include "addin/ButtonMain.h"

#include "addin/AddinPanel.h"
#include "addin/AddinRegistry.h"
#include "addin/ToolServices.h"
#include "platform/Component.h"
#include "platform/ImageList.h"

#include <QImage>
#include <QPixmap>
#include <cstring>

namespace halvex {

namespace {

// Counted in bytes without the terminating zero; a name of exactly 200 is still accepted.
constexpr std::size_t kMaxResourceName = 200;
// A picture resource larger than this is not a glyph.
constexpr std::uint32_t kMaxResourceSize = 16u << 20;

} // namespace

bool isResourceName(const char *name) {
    if (!name)
        return false;
    // Looks at 201 bytes at most, so a string without an end is not read further; a result of 201
    // means too long.
    const std::size_t length = strnlen(name, kMaxResourceName + 1);
    return length <= kMaxResourceName && Component::isValidIdentifier({name, length});
}

THButtonMain::THButtonMain(THToolServicesMain *AServices) : Services(AServices) {}

void THButtonMain::checkThread(const char *operation) const {
    Services->checkThread(operation);
}

// The wrapper may wait long in the graveyard for add-ins that could still hold it, so the memory
// of the toolbar name is given back now; clear() alone would keep the capacity.
void THButtonMain::bury() {
    ToolbarName.clear();
    ToolbarName.shrink_to_fit();
    Services->Manager->registry().bury(this, &destroy);
}

bool THButtonMain::GetEnabled() {
    // The button's own state, whatever its toolbar's.
    return guarded("GetEnabled",
                   [&] { return Button && !Button->testAttribute(Qt::WA_ForceDisabled); });
}

bool THButtonMain::SetEnabled(bool Value) {
    return guarded("SetEnabled", [&] {
        if (!Button)
            return false;
        Button->setEnabled(Value);
        // Reads as (!attribute) == Value. Qt sets this attribute for a widget disabled by itself,
        // so enabling a button in a disabled toolbar still returns true, where isEnabled() would
        // say false.
        return !Button->testAttribute(Qt::WA_ForceDisabled) == Value;
    });
}

std::int32_t THButtonMain::GetGroupIndex() {
    return guarded("GetGroupIndex", [&] { return Button ? Button->GroupIndex() : 0; });
}

bool THButtonMain::SetGroupIndex(std::int32_t Value) {
    return guarded("SetGroupIndex", [&] {
        if (!Button)
            return false;
        Button->SetGroupIndex(Value);
        return Button->GroupIndex() == Value;
    });
}

HString THButtonMain::GetHint() {
    return guarded("GetHint", [&] { return Button ? toHString(Button->Hint()) : HString{}; });
}

bool THButtonMain::SetHint(HString Value) {
    return guarded("SetHint", [&] {
        if (!Button)
            return false;
        Button->SetHint(toQString(Value));
        // Compared as HString, the form in which the add-in gave the text and would get it back
        // from GetHint().
        return sameHString(toHString(Button->Hint()), Value);
    });
}

bool THButtonMain::LoadGlyph(HModule Instance, const char *ResName) {
    // Stands outside the try block, so a call from the wrong thread raises its exception, while
    // any later failure just returns false.
    checkThread("LoadGlyph");
    try {
        // Only modules the manager loaded are asked: a stray handle must never reach dlsym.
        const TAddinRecord *addin = Services->Manager->registry().ofModule(Instance);
        if (!Button || !addin || !isResourceName(ResName))
            return false;
        // The picture is an exported THalvexResource whose symbol is the prefix followed by the
        // name; the length check above also bounds this string.
        const std::string symbol = std::string(kHalvexAddinResourcePrefix) + ResName;
        const auto *resource =
            static_cast<const THalvexResource *>(addin->Handle.symbol(symbol.c_str()));
        if (!resource || !resource->Data || resource->Size == 0 ||
            resource->Size > kMaxResourceSize)
            return false;
        // The size limit of 16 MiB keeps the cast to int in range. The decoded image has its own
        // pixels and does not need the library's data afterwards.
        const QImage image = QImage::fromData(static_cast<const uchar *>(resource->Data),
                                              static_cast<int>(resource->Size));
        if (image.isNull())
            return false;
        Button->SetGlyph(QPixmap::fromImage(image));
        return true;
    } catch (...) {
        return false;
    }
}

THButtonClickEvent THButtonMain::GetOnClick() {
    return guarded("GetOnClick", [&] { return ClickEvent; });
}

bool THButtonMain::SetOnClick(THButtonClickEvent Value) {
    return guarded("SetOnClick", [&] {
        ClickEvent = Value;
        // The library holding the code comes first, the running add-in second. If add-in A sets a
        // handler that lies in B, B owns it, and unloading B removes the button.
        ClickOwner = Services->Manager->registry().handlerOwner(Value);
        return true;
    });
}

bool THButtonMain::SetNumGlyphs(std::int32_t Value) {
    return guarded("SetNumGlyphs", [&] {
        if (!Button)
            return false;
        Button->SetNumGlyphs(Value);
        return Button->NumGlyphs() == Value;
    });
}

std::int32_t THButtonMain::GetNumGlyphs() {
    // One picture is the value given when there is no button, not 0.
    return guarded("GetNumGlyphs", [&] { return Button ? Button->NumGlyphs() : 1; });
}

bool THButtonMain::SetCaption(HString Value) {
    return guarded("SetCaption", [&] {
        if (!Button)
            return false;
        Button->SetCaption(toQString(Value));
        return sameHString(toHString(Button->Caption()), Value);
    });
}

HString THButtonMain::GetCaption() {
    return guarded("GetCaption", [&] { return Button ? toHString(Button->Caption()) : HString{}; });
}

bool THButtonMain::SetImageIndex(std::int32_t Value) {
    return guarded("SetImageIndex", [&] {
        // Setting the index it already has returns false too, so false can also mean that nothing
        // had to change.
        if (Value == ImageIndex || !Button)
            return false;
        if (Value == -1) {
            // -1 stands for no image: the glyph is emptied, and no image list is needed for it.
            ImageIndex = Value;
            Button->SetGlyph(QPixmap());
            return true;
        }
        // Without a list, or for an image the list does not have, the picture stays.
        const halvex::ImageList *images = Services->Manager->ImageList();
        // With 5 images, 0 to 4 are accepted and 5 is refused. ImageIndex is assigned only after
        // this check, so a refused value leaves both index and picture as they were.
        if (!images || Value < 0 || Value >= images->Count())
            return false;
        ImageIndex = Value;
        Button->SetGlyph(images->GetBitmap(Value));
        return true;
    });
}

std::int32_t THButtonMain::GetImageIndex() {
    return guarded("GetImageIndex", [&] { return ImageIndex; });
}

bool THButtonMain::SetButtonStyle(::THalvexButtonStyle Value) {
    return guarded("SetButtonStyle", [&] {
        // hbButton is the highest value accepted; a number beyond it, which an add-in could pass,
        // must not reach the cast below.
        if (!Button || Value > sdk::hbButton)
            return false;
        // The add-in interface and the host have separate enums of the same name, converted by
        // number, so their values must stay equal.
        Button->SetButtonStyle(static_cast<halvex::THalvexButtonStyle>(Value));
        // Lets the toolbar fit itself to the changed button; the cast gives null when the parent
        // is some other widget, and the step is skipped.
        if (auto *panel = qobject_cast<TAddinPanel *>(Button->parentWidget()))
            panel->adjustToButtons();
        return static_cast<int>(Button->ButtonStyle()) == static_cast<int>(Value);
    });
}

::THalvexButtonStyle THButtonMain::GetButtonStyle() {
    return guarded("GetButtonStyle", [&] {
        return Button ? static_cast<::THalvexButtonStyle>(Button->ButtonStyle()) : sdk::hbButton;
    });
}

} // namespace halvex
