// The contract between a host and its add-ins: the fixed text type, the three abstract classes an
// add-in talks to, click handlers, pictures, the parameter object of the entry and the names the
// entry and its companions are exported under.
//
// Header-only, C++17, no Qt and no host header: an add-in is a shared library built with
// nothing but this directory on its include path. A minimal add-in:
//
//     #include <halvex/HalvexAddinManagerShared.h>
//
//     static THToolServices *Services;
//     static THMenuItem *Item;
//
//     using namespace halvex::sdk; // the constants: mbOk, vkF1, hbButton, ...
//
//     static void RunClick(void *, THMenuItem *) {
//         Services->MessageBox("Hello", mbIconInformation | mbOk);
//     }
//     static void PluginExit() {
//         Services->RemoveMenu(Item); // the host drops the item's reference
//     }
//     HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
//         Services = InParams->Service;
//         Item = Services->InsertMenu(0, Services->FindMenu("mnuTools"), "&Run",
//                                     {RunClick, nullptr});
//         HalvexSetExitProc(ExitProc, PluginExit);
//         return true;
//     }
//
// Build it with CMake: find_package(HalvexAddinManager COMPONENTS Sdk), then
// halvex_add_addin(name sources...), which makes libname.so linked to the SDK alone and built so
// that it can be unloaded. The host loads it with the name of its file, without directory, "lib"
// and ".so".
//
// Rules of the road:
// - Every call belongs on the host's user-interface thread: the entry, the exit procedure and
//   click handlers run there; a call from another thread raises EHalvexAddinManagerException.
// - The host owns every object it hands out and holds one reference to each; an add-in that
//   keeps an object beyond the host's removal of it calls AddRef and later Release. Never
//   delete a host object.
// - An exception that leaves the entry, the exit procedure or a click handler is caught by the
//   host and reported with the add-in's name; it does not bring the host down, but an entry
//   that throws or returns false is not loaded, and whatever it inserted is removed again.
// - After the exit procedure the host removes what the add-in inserted and did not remove, then
//   unloads the library; loading it again starts its globals afresh. Keep the library
//   unloadable: no function-local statics in inline functions or templates (g++ makes such
//   objects unique and the library then stays mapped), or build with -fno-gnu-unique.
#pragma once

#include "HalvexAddinManagerRoot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <string>
#include <string_view>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Text

// At most 255 bytes of text and a zero; the text ends at the first zero, or takes all 256 bytes
// when there is none. Passed and returned by value, so that neither side keeps a pointer into
// the other's memory. Text is UTF-8.
struct HString {
    char Chars[256];

    char &operator[](std::size_t index) { return Chars[index]; }
    const char &operator[](std::size_t index) const { return Chars[index]; }
};
static_assert(sizeof(HString) == 256, "HString is 256 bytes on every side");

// Zero-fills the result, then copies S. Text longer than 255 bytes is cut at the last whole
// UTF-8 character that fits, so the result always ends in a zero and never splits a character.
inline HString StringToHString(std::string_view text) {
    HString result{};
    std::size_t count = text.size();
    if (count > sizeof(result.Chars) - 1) {
        count = sizeof(result.Chars) - 1;
        // A continuation byte right after the cut means a character would be split: back up to
        // its lead byte.
        while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80)
            --count;
    }
    if (count > 0)
        std::memcpy(result.Chars, text.data(), count);
    return result;
}

// The text of H: its bytes up to the first zero, all 256 when it holds none.
inline std::string HStringToString(const HString &text) {
    std::size_t count = 0;
    while (count < sizeof(text.Chars) && text.Chars[count] != '\0')
        ++count;
    return std::string(text.Chars, count);
}

// ---------------------------------------------------------------------------------------------
// Click handlers

class THMenuItem;
class THButtonItem;

// A handler is a plain function and the data it runs on, so that it can be written as
// {Function, this}; an unset handler has a null Code. The host calls Code(Data, Sender) with its
// own object for the clicked item.
struct THMenuClickEvent {
    void (*Code)(void *data, THMenuItem *sender);
    void *Data;
};

struct THButtonClickEvent {
    void (*Code)(void *data, THButtonItem *sender);
    void *Data;
};

namespace halvex_sdk_detail {
template <class Method> struct MemberOf;
template <class Class, class Result, class Argument> struct MemberOf<Result (Class::*)(Argument)> {
    using Type = Class;
};
} // namespace halvex_sdk_detail

// A handler that calls a member function of an object:
//     Services->InsertMenu(0, Parent, Caption, HalvexMenuClick<&TMyAddin::RunClick>(this));
// where TMyAddin::RunClick takes a THMenuItem *. The object must outlive the item.
template <auto Method>
THMenuClickEvent
HalvexMenuClick(typename halvex_sdk_detail::MemberOf<decltype(Method)>::Type *object) {
    using Class = typename halvex_sdk_detail::MemberOf<decltype(Method)>::Type;
    THMenuClickEvent event{};
    event.Code = [](void *data, THMenuItem *sender) {
        (static_cast<Class *>(data)->*Method)(sender);
    };
    event.Data = object;
    return event;
}

// The same for buttons; TMyAddin::Method takes a THButtonItem *.
template <auto Method>
THButtonClickEvent
HalvexButtonClick(typename halvex_sdk_detail::MemberOf<decltype(Method)>::Type *object) {
    using Class = typename halvex_sdk_detail::MemberOf<decltype(Method)>::Type;
    THButtonClickEvent event{};
    event.Code = [](void *data, THButtonItem *sender) {
        (static_cast<Class *>(data)->*Method)(sender);
    };
    event.Data = object;
    return event;
}

// ---------------------------------------------------------------------------------------------
// Pictures

// A picture of Width x Height pixels, row by row from the top, each pixel 0xAARRGGBB (alpha not
// premultiplied; alpha 0 is transparent). Made only by HalvexCreateBitmap / HalvexCreateIcon:
// one block of memory whose Pixels follow the header, freed by the matching free function.
// Inside a host the block comes from the host (HalvexHostCreateImage below), which knows it by
// its address and its size: AddBitmap and AddIcon refuse anything else, and a picture whose
// header was changed since, with an error.
struct THalvexImage {
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t *Pixels;
};
// Bitmaps and icons are the same kind of picture; the two handle types keep AddBitmap and
// AddIcon (and their Get counterparts) from being mixed up.
struct THalvexBitmap : THalvexImage {};
struct THalvexIcon : THalvexImage {};
typedef THalvexBitmap *HBitmap;
typedef THalvexIcon *HIcon;

// The largest side a picture may have.
inline constexpr std::int32_t kHalvexMaxImageSide = 4096;

// What a host exports to make and free pictures; an add-in finds them among the process's
// symbols, so that it needs to link nothing of the host.
inline constexpr char kHalvexHostCreateImage[] = "HalvexHostCreateImage";
inline constexpr char kHalvexHostFreeImage[] = "HalvexHostFreeImage";
typedef THalvexImage *(*THalvexHostCreateImage)(std::int32_t width, std::int32_t height);
typedef void (*THalvexHostFreeImage)(THalvexImage *image);

namespace halvex_sdk_detail {
template <class Function> Function hostFunction(const char *name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

template <class Image> Image *createImage(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0 || width > kHalvexMaxImageSide || height > kHalvexMaxImageSide)
        return nullptr;
    if (const auto create = hostFunction<THalvexHostCreateImage>(kHalvexHostCreateImage))
        return static_cast<Image *>(create(width, height));
    // Outside a host (an add-in's own tests), the same block from the C allocator.
    const std::size_t bytes =
        sizeof(Image) + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    void *memory = std::calloc(1, bytes);
    if (!memory)
        return nullptr;
    Image *result = new (memory) Image{};
    result->Width = width;
    result->Height = height;
    result->Pixels =
        reinterpret_cast<std::uint32_t *>(static_cast<unsigned char *>(memory) + sizeof(Image));
    return result;
}

inline void freeImage(THalvexImage *image) {
    if (!image)
        return;
    if (const auto free = hostFunction<THalvexHostFreeImage>(kHalvexHostFreeImage))
        free(image);
    else
        std::free(image);
}
} // namespace halvex_sdk_detail

// A new, fully transparent picture; null when a side is not within 1 to kHalvexMaxImageSide.
// Whoever holds it frees it, unless AddBitmap / AddIcon takes it over.
inline HBitmap HalvexCreateBitmap(std::int32_t width, std::int32_t height) {
    return halvex_sdk_detail::createImage<THalvexBitmap>(width, height);
}
inline HIcon HalvexCreateIcon(std::int32_t width, std::int32_t height) {
    return halvex_sdk_detail::createImage<THalvexIcon>(width, height);
}
// Free a picture; null does nothing. A picture made by one side may be freed by the other.
inline void HalvexFreeBitmap(HBitmap bitmap) {
    halvex_sdk_detail::freeImage(bitmap);
}
inline void HalvexFreeIcon(HIcon icon) {
    halvex_sdk_detail::freeImage(icon);
}

// A named picture that an add-in carries for THButtonItem::LoadGlyph: the bytes of a PNG (or
// BMP) file. Define one at namespace scope with
//     HALVEX_ADDIN_RESOURCE(GLYPH_RUN, RunPngBytes, sizeof RunPngBytes);
// and load it with Button->LoadGlyph(Instance, "GLYPH_RUN"), Instance being the module handle
// that the entry received in its parameters. The name is an identifier (letters, digits,
// underscores, not starting with a digit); the host finds the resource as the exported symbol
// HalvexAddinResource_<name> of that module.
struct THalvexResource {
    const void *Data;
    std::uint32_t Size;
};

// ---------------------------------------------------------------------------------------------
// Values that add-ins pass

// The values add-ins pass live in namespace halvex::sdk, so that short names such as mbOk or
// vkBack clash with nothing else an add-in includes; `using namespace halvex::sdk;` in a
// source file brings them in. The host checks its own copies against these at compile time.
namespace halvex::sdk {

// Message box flags (one button set plus one icon) and results, with their classic values:
// 48 is mbIconExclamation | mbOk; a box closed with OK returns idOk, 1.
enum THalvexMessageBoxFlag : std::int32_t {
    mbOk = 0x0,
    mbOkCancel = 0x1,
    mbYesNoCancel = 0x3,
    mbYesNo = 0x4,
    mbIconError = 0x10,
    mbIconQuestion = 0x20,
    mbIconExclamation = 0x30,
    mbIconInformation = 0x40,
};
enum THalvexMessageBoxResult : std::int32_t {
    idOk = 1,
    idCancel = 2,
    idYes = 6,
    idNo = 7,
};

// A shortcut is 16 bits: a key code in the low byte and the modifier bits above it. Letters and
// digits are their upper-case ASCII codes ('S', '5'); the other keys are below.
enum THalvexShortCutBits : std::int32_t {
    scShift = 0x2000,
    scCtrl = 0x4000,
    scAlt = 0x8000,
};
enum THalvexKey : std::int32_t {
    vkBack = 0x08,
    vkTab = 0x09,
    vkReturn = 0x0D,
    vkEscape = 0x1B,
    vkSpace = 0x20,
    vkPrior = 0x21, // Page Up
    vkNext = 0x22,  // Page Down
    vkEnd = 0x23,
    vkHome = 0x24,
    vkLeft = 0x25,
    vkUp = 0x26,
    vkRight = 0x27,
    vkDown = 0x28,
    vkInsert = 0x2D,
    vkDelete = 0x2E,
    vkNumpad0 = 0x60, // to vkNumpad0 + 9
    vkMultiply = 0x6A,
    vkAdd = 0x6B,
    vkSubtract = 0x6D,
    vkDecimal = 0x6E,
    vkDivide = 0x6F,
    vkF1 = 0x70, // to vkF1 + 23 for F24
};
// ShortCut('S', scCtrl) is Ctrl+S.
inline constexpr std::int32_t HalvexShortCut(std::int32_t key, std::int32_t modifiers) {
    return (key & 0xFF) | (modifiers & (scShift | scCtrl | scAlt));
}

// The toolbar button's styles, in this order: a vertical separator line, a horizontal one, an
// ordinary button.
enum THalvexButtonStyle : std::uint8_t { hbVSeperator, hbHSeperator, hbButton };

} // namespace halvex::sdk

// The tables below take the style by this name.
using THalvexButtonStyle = halvex::sdk::THalvexButtonStyle;

// The add-in library's own module handle, as the host loaded it.
typedef void *HModule;

// ---------------------------------------------------------------------------------------------
// The tables of operations

// What the host offers an add-in. Every text is an HString; a result of null means none.
class THToolServices : public THInterface {
public:
    // A new menu item under Parent (null: the top level of the host's menu) at Position (below 0
    // means 0, past the end means last), captioned Caption ("-" for a separator line). Its name
    // is "mnu" (or the parent's name) followed by the caption without punctuation, spaces and
    // characters outside ASCII; when another item has that name, or it is longer than 255
    // bytes, it is cut as needed and gets "_2", "_3", ..., so that FindMenu of an item's name
    // finds that item. Null when the name is not an identifier, after the host showed why. The
    // host holds the item's reference until RemoveMenu.
    virtual THMenuItem *InsertMenu(std::int32_t Position, THMenuItem *Parent, HString Caption,
                                   THMenuClickEvent OnClick) = 0;
    // Takes the item (and its sub-items) out of the menu and drops the host's reference. False
    // for null or an item the host does not know; never raises.
    virtual bool RemoveMenu(THMenuItem *Item) = 0;
    // The first item, the host's own first, whose name equals Name in any letter case; null for
    // none.
    virtual THMenuItem *FindMenu(HString Name) = 0;
    // The number of top-level items of the host's menu.
    virtual std::int32_t GetMenuCount() = 0;
    // Raises EHalvexAddinManagerException with Message; does not return.
    virtual void RaiseError(HString Message) = 0;
    // Where the host keeps settings for its add-ins; empty when it gives none. Raises when it is
    // longer than 255 bytes, rather than hand out a cut name of another place.
    virtual HString GetRegLocation() = 0;
    // A modal message box captioned with the host's title; Flags from
    // halvex::sdk::THalvexMessageBoxFlag, the result from halvex::sdk::THalvexMessageBoxResult.
    virtual std::int32_t MessageBox(HString Text, std::int32_t Flags) = 0;
    // A window handle that the host gives, 0 for none.
    virtual std::int32_t GetHandle() = 0;
    // A new button on the toolbar named ToolbarName (letter case ignored; the host makes the
    // toolbar on first use), ordered by Position among that toolbar's buttons.
    virtual THButtonItem *InsertButton(std::int32_t Position, HString ToolbarName, HString Hint,
                                       THButtonClickEvent OnClick) = 0;
    // Takes the button away and drops the host's reference. True for null; false for a button
    // the host does not know; never raises.
    virtual bool RemoveButton(THButtonItem *Item) = 0;
    // Adds a picture to the host's image list and returns its index, -1 when the host has no
    // image list (or for null). The host takes a picture made by HalvexCreateBitmap over and frees
    // it in every case, also when it raises because the picture's header was changed since. It
    // raises too for a picture it does not know (not made by the SDK, or handed over before),
    // which it leaves alone.
    virtual std::int32_t AddBitmap(HBitmap Bitmap) = 0;
    // A new picture of image Index at the image list's size, which the caller frees; null when
    // the host has no image list. An Index out of range raises.
    virtual void GetBitmap(std::int32_t Index, HBitmap &Bitmap) = 0;
    // As AddBitmap, for icons.
    virtual std::int32_t AddIcon(HIcon Icon) = 0;
    // As GetBitmap, for icons.
    virtual void GetIcon(std::int32_t Index, HIcon &Icon) = 0;
    // The number of images in the host's image list, 0 when it has none.
    virtual std::int32_t GetImageCount() = 0;

    // The same operations with plain text, cut as StringToHString cuts it. Not virtual: they are
    // no part of the table, so they change nothing that host and add-in share.
    THMenuItem *InsertMenu(std::int32_t Position, THMenuItem *Parent, std::string_view Caption,
                           THMenuClickEvent OnClick) {
        return InsertMenu(Position, Parent, StringToHString(Caption), OnClick);
    }
    THMenuItem *FindMenu(std::string_view Name) { return FindMenu(StringToHString(Name)); }
    void RaiseError(std::string_view Message) { RaiseError(StringToHString(Message)); }
    std::int32_t MessageBox(std::string_view Text, std::int32_t Flags) {
        return MessageBox(StringToHString(Text), Flags);
    }
    THButtonItem *InsertButton(std::int32_t Position, std::string_view ToolbarName,
                               std::string_view Hint, THButtonClickEvent OnClick) {
        return InsertButton(Position, StringToHString(ToolbarName), StringToHString(Hint), OnClick);
    }

protected:
    ~THToolServices() = default;
};

// One item of the host's menu. The host's own items may be read but not changed: their setters
// raise "Can Not Modify a System Object", except SetImageIndex. Each setter with a result
// returns true when the property, read back, equals the value given. Once the item is gone
// (removed, or its menu destroyed) getters return empty values and setters false.
class THMenuItem : public THInterface {
public:
    virtual std::int32_t GetCount() = 0;
    // The sub-item at Index (from 0); null when the host has no object for it. An Index out of
    // range raises.
    virtual THMenuItem *GetItem(std::int32_t Index) = 0;
    virtual HString GetName() = 0;
    virtual HString GetCaption() = 0;
    virtual bool SetCaption(HString Value) = 0;
    virtual std::int32_t GetShortCut() = 0;
    // The low 16 bits are stored; a Value outside 0 to 65535 returns false.
    virtual bool SetShortCut(std::int32_t Value) = 0;
    virtual bool GetVisible() = 0;
    virtual bool SetVisible(bool Value) = 0;
    virtual bool GetEnabled() = 0;
    virtual bool SetEnabled(bool Value) = 0;
    virtual bool GetChecked() = 0;
    virtual bool SetChecked(bool Value) = 0;
    // A radio item shows a dot when checked; of the radio items of one parent with the same
    // group index at most one is checked.
    virtual bool GetRadioItem() = 0;
    virtual bool SetRadioItem(bool Value) = 0;
    virtual std::int32_t GetGroupIndex() = 0;
    // The low 8 bits are stored; a Value outside 0 to 255 returns false.
    virtual bool SetGroupIndex(std::int32_t Value) = 0;
    // The hint shows in the host's status bar while the item is highlighted.
    virtual HString GetHint() = 0;
    virtual bool SetHint(HString Value) = 0;
    virtual std::int32_t GetHelpContext() = 0;
    virtual bool SetHelpContext(std::int32_t Value) = 0;
    virtual THMenuClickEvent GetOnClick() = 0;
    virtual bool SetOnClick(THMenuClickEvent Value) = 0;
    // A number that stands for the item while it lives, never 0.
    virtual std::int32_t GetHandle() = 0;
    // An image of the host's image list beside the caption; -1 for none.
    virtual void SetImageIndex(std::int32_t Value) = 0;

    // Plain-text forms, outside the table (see THToolServices).
    bool SetCaption(std::string_view Value) { return SetCaption(StringToHString(Value)); }
    bool SetHint(std::string_view Value) { return SetHint(StringToHString(Value)); }

protected:
    ~THMenuItem() = default;
};

// One add-in toolbar button. Up to SetOnClick each getter comes before its setter, from
// SetNumGlyphs on each setter before its getter; the table keeps that order.
class THButtonItem : public THInterface {
public:
    virtual bool GetEnabled() = 0;
    virtual bool SetEnabled(bool Value) = 0;
    // Of the buttons of one toolbar with the same non-zero group index, at most one is down.
    virtual std::int32_t GetGroupIndex() = 0;
    virtual bool SetGroupIndex(std::int32_t Value) = 0;
    virtual HString GetHint() = 0;
    virtual bool SetHint(HString Value) = 0;
    // The button's picture := the resource ResName of the module Instance (see THalvexResource).
    // False, with the picture unchanged, when Instance is not a loaded add-in, the resource does
    // not exist or is not a picture; never raises. ResName is only read.
    virtual bool LoadGlyph(HModule Instance, const char *ResName) = 0;
    virtual THButtonClickEvent GetOnClick() = 0;
    virtual bool SetOnClick(THButtonClickEvent Value) = 0;
    // The picture is a strip of 1 to 4 equal images: normal, disabled, pressed, down. A Value
    // outside 1 to 4 is stored as the nearest of them and returns false.
    virtual bool SetNumGlyphs(std::int32_t Value) = 0;
    virtual std::int32_t GetNumGlyphs() = 0;
    // False when the caption, read back, is not the text given (256 bytes come back as 255).
    virtual bool SetCaption(HString Value) = 0;
    virtual HString GetCaption() = 0;
    // Copies image Value of the host's image list into the picture once; -1 empties it. False
    // when Value is the current index, not an image of the list, or the host has no image list.
    virtual bool SetImageIndex(std::int32_t Value) = 0;
    virtual std::int32_t GetImageIndex() = 0;
    virtual bool SetButtonStyle(THalvexButtonStyle Value) = 0;
    virtual THalvexButtonStyle GetButtonStyle() = 0;

    // Plain-text forms, outside the table (see THToolServices).
    bool SetHint(std::string_view Value) { return SetHint(StringToHString(Value)); }
    bool SetCaption(std::string_view Value) { return SetCaption(StringToHString(Value)); }

protected:
    ~THButtonItem() = default;
};

// Holds one reference of its own to a host object, for an add-in that keeps an item beyond the
// host's removal of it: AddRef when it takes the object, Release when it lets go (destroyed,
// reset or assigned). Copies hold a reference each.
//     THalvexRef<THMenuItem> Kept(Item); // Item stays readable after RemoveMenu(Item)
template <class Object> class THalvexRef {
public:
    THalvexRef() = default;
    explicit THalvexRef(Object *object) : object_(object) {
        if (object_)
            object_->AddRef();
    }
    THalvexRef(const THalvexRef &other) : THalvexRef(other.object_) {}
    THalvexRef(THalvexRef &&other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    THalvexRef &operator=(THalvexRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~THalvexRef() { reset(); }

    // Lets go of the object held, then holds Object (null: none).
    void reset(Object *object = nullptr) {
        if (object)
            object->AddRef();
        Object *old = object_;
        object_ = object;
        if (old)
            old->Release();
    }
    Object *get() const { return object_; }
    Object *operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    Object *object_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Loading

// Handed to the entry. It stays valid until the exit procedure has returned.
struct THalvexAddinManagerParams {
    // The tool services of the host that loads the add-in.
    THToolServices *Service;
    // Whatever the host supplies; add-ins with a shared unit take it as their shared server
    // object.
    void *User;
    // The add-in's own module handle, for LoadGlyph.
    HModule Instance;
    // The interface version of the host; equal to the add-in's, or the add-in is not loaded.
    std::int32_t InterfaceVersion;
};

// The exit procedure that the entry hands back: no arguments, called when the host unloads the
// add-in, before the library goes. Once, as long as it returns: an exit procedure that raises is
// reported and the add-in stays loaded, so it is called again at the next attempt to unload it,
// and once more when the host ends, which then unloads the library whatever it does.
typedef void (*THalvexExitProc)();

// The name the entry is exported under, and the name of the interface version the add-in was
// built with (defined below, so every add-in carries it without writing anything).
inline constexpr char HalvexAddinManagerExportProc[] = "HalvexAddinManagerPlugin";
inline constexpr char kHalvexAddinVersionSymbol[] = "HalvexAddinManagerInterfaceVersion";
// The prefix of a picture resource's symbol (see THalvexResource).
inline constexpr char kHalvexAddinResourcePrefix[] = "HalvexAddinResource_";

#define HALVEX_ADDIN_EXPORT __attribute__((visibility("default")))

// The entry: builds the add-in's objects from InParams->Service, stores the exit procedure in
// *ExitProc (HalvexSetExitProc) and returns true; false means "do not load me".
extern "C" HALVEX_ADDIN_EXPORT bool HalvexAddinManagerPlugin(THalvexAddinManagerParams *InParams,
                                                             void **ExitProc);

// Every module that includes this header carries the version it was built with, exported under
// kHalvexAddinVersionSymbol. It is weak, so the copies of several source files of one
// add-in fold into one. Its name is the exported symbol's, beside HalvexAddinManagerPlugin.
extern "C" HALVEX_ADDIN_EXPORT __attribute__((weak))
// NOLINTNEXTLINE(readability-identifier-naming)
const std::int32_t HalvexAddinManagerInterfaceVersion = HALVEX_ADDIN_INTERFACE_VERSION;

// Defines the exported entry; the body follows:
//     HALVEX_ADDIN_ENTRY(InParams, ExitProc) { ...; return true; }
#define HALVEX_ADDIN_ENTRY(InParams, ExitProc)                                                     \
    extern "C" HALVEX_ADDIN_EXPORT bool HalvexAddinManagerPlugin(                                  \
        THalvexAddinManagerParams *InParams, void **ExitProc)

// Who the add-in is, for the host's list of loaded add-ins (Which Are Loaded, --print-addins):
// two optional exports, each defined at most once in an add-in, with a body that returns it:
//     HALVEX_ADDIN_NAME() { return StringToHString("Tools Plugin"); }
//     HALVEX_ADDIN_VERSION() { return 2; }
// The host calls each once, right after the entry returned true, and lists the add-in with what
// they gave while it stays loaded; without them it is listed by its file's name alone. They stand
// for the GetName and GetVersion that a Pascal add-in of the Interactive style gives the host's
// server when it registers.
inline constexpr char kHalvexAddinNameSymbol[] = "HalvexAddinManagerGetName";
inline constexpr char kHalvexAddinVersionNumberSymbol[] = "HalvexAddinManagerGetVersion";
typedef HString (*THalvexAddinNameProc)();
typedef std::int32_t (*THalvexAddinVersionProc)();

#define HALVEX_ADDIN_NAME() extern "C" HALVEX_ADDIN_EXPORT HString HalvexAddinManagerGetName()
#define HALVEX_ADDIN_VERSION()                                                                     \
    extern "C" HALVEX_ADDIN_EXPORT std::int32_t HalvexAddinManagerGetVersion()

#define HALVEX_ADDIN_RESOURCE(Name, Data, Size)                                                    \
    extern "C" HALVEX_ADDIN_EXPORT const THalvexResource HalvexAddinResource_##Name = {            \
        (Data), static_cast<std::uint32_t>(Size)}

inline void HalvexSetExitProc(void **exitProc, THalvexExitProc procedure) {
    if (exitProc)
        *exitProc = reinterpret_cast<void *>(procedure);
}
