// One add-in source, built as several add-ins that differ in how their entry and exit procedure
// behave (PROBE_ENTRY_RESULT, PROBE_EXIT_KIND, PROBE_INSERTS; see CMakeLists.txt). Each exports
// the probe table, through which the tests make calls from inside the add-in.
#include "Probe.h"

#include <cstdio>
#include <cstdlib>
#include <halvex/HalvexAddinManagerShared.h>
#include <stdexcept>
#include <string>

#ifndef PROBE_NAME
#error "PROBE_NAME names the add-in"
#endif
// 0: returns false, 1: returns true, 2: raises.
#ifndef PROBE_ENTRY_RESULT
#define PROBE_ENTRY_RESULT 1
#endif
// 0: no exit procedure, 1: removes what the entry inserted, 2: removes nothing, 3: raises.
#ifndef PROBE_EXIT_KIND
#define PROBE_EXIT_KIND 1
#endif
// 1: the entry inserts a menu with two sub-items and a toolbar button.
#ifndef PROBE_INSERTS
#define PROBE_INSERTS 0
#endif

namespace {

// Stored by the entry and used without a null check by the click handlers, the exit procedure and
// the table's calls to the host, so none of those may run before the entry has.
THToolServices *services = nullptr;
HModule moduleInstance = nullptr;
// Belongs to the host. It may be null, in which case note() drops the text.
TProbeJournal *journal = nullptr;
// Counts the entries since the library was mapped: a reloaded add-in starts at 0 again.
std::int32_t entryCount = 0;

#if PROBE_INSERTS
// These pointers are kept from insertItems() for PluginExit(). runItem sits under probeMenu, so
// once probeMenu has been removed it is only a value to hand to RemoveMenu and must not be
// dereferenced.
THMenuItem *probeMenu = nullptr;
THMenuItem *runItem = nullptr;
THButtonItem *probeButton = nullptr;
#endif

const unsigned char kGlyphPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0xf3, 0xff, 0x61, 0x00, 0x00, 0x00, 0x28, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xda, 0x63, 0x50, 0x70, 0x50, 0xf8, 0x4f, 0x09, 0x66, 0x00, 0x11, 0x06, 0x0b, 0x1c,
    0xc8, 0xc2, 0x83, 0xd4, 0x80, 0x0f, 0x07, 0x14, 0xf0, 0xe2, 0x51, 0x03, 0x46, 0x86,
    0x01, 0x43, 0x34, 0x29, 0x53, 0x82, 0x01, 0xea, 0xc6, 0x1d, 0x5f, 0xcb, 0x61, 0x57,
    0xec, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// The bytes spell "not a png", which gives LoadGlyph a resource name that exists but holds no
// picture.
const unsigned char kNotAPicture[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};

// The pointer passed to Note is valid only during the call, so a journal that keeps the text has
// to copy it.
void note(const std::string &text) {
    if (journal && journal->Note)
        journal->Note(journal->Self, text.c_str());
}

std::string text(const HString &value) {
    return HStringToString(value);
}

// A null pointer becomes the empty string before the conversion, so tests may pass null for a
// caption, name or hint.
HString hs(const char *value) {
    return StringToHString(value ? value : "");
}

// --- Click handlers --------------------------------------------------------------------------

void logMenuClick(void *, THMenuItem *Sender) {
    note("click " + text(Sender->GetName()));
}
// The exception leaves the handler uncaught and reaches whoever called it, on the other side of
// the library boundary.
void throwMenuClick(void *, THMenuItem *) {
    throw std::runtime_error("click failed");
}
// An int does not derive from std::exception, so a caller that catches only that type does not
// stop it; it takes catch (int) or catch (...).
void throwIntMenuClick(void *, THMenuItem *) {
    throw 42;
}
void removeMenuClick(void *, THMenuItem *Sender) {
    // The name is copied before the removal because Sender may no longer exist once RemoveMenu has
    // returned. The item is removed while its own click handler is still running.
    const std::string name = text(Sender->GetName());
    note(std::string(services->RemoveMenu(Sender) ? "removed " : "not removed ") + name);
}
void logButtonClick(void *, THButtonItem *Sender) {
    note("click " + text(Sender->GetHint()));
}
void throwButtonClick(void *, THButtonItem *) {
    throw std::runtime_error("click failed");
}
void throwIntButtonClick(void *, THButtonItem *) {
    throw 42;
}
void removeButtonClick(void *, THButtonItem *Sender) {
    // Same order as in removeMenuClick: the hint is read while the button still exists.
    const std::string hint = text(Sender->GetHint());
    note(std::string(services->RemoveButton(Sender) ? "removed " : "not removed ") + hint);
}

// Prefix is read through the object, so a journal line such as "member <name>" shows that the
// handler reached this instance and not just the right function.
struct TMemberTarget {
    std::string Prefix = "member ";
    void menuClick(THMenuItem *Sender) { note(Prefix + text(Sender->GetName())); }
    void ButtonClick(THButtonItem *Sender) { note(Prefix + text(Sender->GetHint())); }
};
// Handlers refer to this object by address, so it has static lifetime. Using one object throughout
// also lets sameHandler() match two events built at different times.
TMemberTarget memberTarget;

// Builds the event anew on each call, yet the same handler value gives an equal event, which
// MenuHasOnClick relies on. phNone, or a value outside the enum, ends at the pair of null pointers
// below.
THMenuClickEvent menuHandler(TProbeHandler handler) {
    switch (handler) {
    case phLog:
        return {logMenuClick, nullptr};
    case phThrow:
        return {throwMenuClick, nullptr};
    case phThrowInt:
        return {throwIntMenuClick, nullptr};
    case phRemoveItself:
        return {removeMenuClick, nullptr};
    case phMember:
        return HalvexMenuClick<&TMemberTarget::menuClick>(&memberTarget);
    case phNone:
        break;
    }
    return {nullptr, nullptr};
}

THButtonClickEvent buttonHandler(TProbeHandler handler) {
    switch (handler) {
    case phLog:
        return {logButtonClick, nullptr};
    case phThrow:
        return {throwButtonClick, nullptr};
    case phThrowInt:
        return {throwIntButtonClick, nullptr};
    case phRemoveItself:
        return {removeButtonClick, nullptr};
    case phMember:
        return HalvexButtonClick<&TMemberTarget::ButtonClick>(&memberTarget);
    case phNone:
        break;
    }
    return {nullptr, nullptr};
}

// Code alone would not tell apart one function bound to two objects, so Data must match too.
// Compared with the phNone event, it answers whether no handler is set.
template <class Event> bool sameHandler(const Event &a, const Event &b) {
    return a.Code == b.Code && a.Data == b.Data;
}

// Runs get, copies out what the tests check and gives the picture back through release. The type
// of release's parameter is taken from get's result, so a bitmap cannot be paired with the
// function that frees icons.
template <class Get> TProbePicture readPicture(Get get, void (*release)(decltype(get()))) {
    auto picture = get();
    if (!picture)
        return {false, 0, 0, 0};
    // Pixels are stored row by row without padding. For a 16 x 16 picture the centre is index 8 *
    // 16 + 8 = 136; for 1 x 1 it is index 0. The values are copied here because the picture is
    // gone after release.
    const TProbePicture result{
        true, picture->Width, picture->Height,
        picture->Pixels[(picture->Height / 2) * picture->Width + picture->Width / 2]};
    release(picture);
    return result;
}

// Works for bitmaps and icons alike, depending on the create function passed in. A null from
// create is returned as it is, without touching any pixels.
template <class Handle>
Handle *solid(Handle *(*create)(std::int32_t, std::int32_t), std::int32_t width,
              std::int32_t height, std::uint32_t colour) {
    Handle *picture = create(width, height);
    if (picture) {
        for (std::int32_t i = 0; i < width * height; ++i)
            picture->Pixels[i] = colour;
    }
    return picture;
}

// The four pixels are room for a 2 x 2 picture right behind its header.
struct TStaticPicture {
    THalvexBitmap Header;
    std::uint32_t Pixels[4];
};
// Static storage starts zeroed, so addForged() has to fill in the size and the pixel pointer
// before use. pfPixelsElsewhere borrows the pixels as well.
TStaticPicture staticPicture;

// The flag chooses only the host call and the cast that goes with it; addForged() builds its
// pictures in the same way for both.
std::int32_t addTo(THalvexImage *image, bool icon) {
    return icon ? services->AddIcon(static_cast<HIcon>(image))
                : services->AddBitmap(static_cast<HBitmap>(image));
}

// The switch prepares one picture and the try block hands it over, turning the outcome into text.
// Only EHalvexAddinManagerException is caught; another type passes on to the caller.
std::string addForged(TProbeForgery forgery, bool icon) {
    THalvexImage *image = nullptr;
    switch (forgery) {
    case pfClaimsMore:
        image = HalvexCreateBitmap(1, 1);
        // The SDK made room for one pixel, so a host that believed this header would read far past
        // the end of the block.
        image->Width = image->Height = kHalvexMaxImageSide;
        break;
    case pfPixelsElsewhere:
        image = HalvexCreateBitmap(2, 2);
        // The size still fits the four static pixels, so the pointer is the only thing wrong with
        // this picture.
        image->Pixels = staticPicture.Pixels;
        break;
    case pfStatic:
        image = &staticPicture.Header;
        image->Width = image->Height = 2;
        image->Pixels = staticPicture.Pixels;
        break;
    case pfHandMade: {
        // The 16 bytes hold 2 x 2 pixels of 4 bytes each. calloc also zeroes the header fields
        // that are not set below.
        void *memory = std::calloc(1, sizeof(THalvexBitmap) + 16);
        image = static_cast<THalvexImage *>(memory);
        image->Width = image->Height = 2;
        image->Pixels =
            reinterpret_cast<std::uint32_t *>(static_cast<char *>(memory) + sizeof(THalvexBitmap));
        break;
    }
    case pfHandedTwice:
        image = HalvexCreateBitmap(16, 16);
        // This is the first handover. The call in the try block below passes the same pointer
        // again, and that second result is the one reported; an exception raised here is not
        // caught.
        addTo(image, icon);
        break;
    }
    try {
        // Not std::to_string: its table of digits is a unique symbol, which would keep the
        // library mapped.
        char result[32];
        // The longest result, "returned -2147483648", takes 21 bytes with its terminating zero, so
        // 32 are enough.
        std::snprintf(result, sizeof result, "returned %d", addTo(image, icon));
        return result;
    } catch (const EHalvexAddinManagerException &e) {
        // A picture not made by the SDK stays the add-in's own.
        if (forgery == pfHandMade)
            std::free(image);
        return e.what();
    }
}

// --- Entry and exit ---------------------------------------------------------------------------

#if PROBE_INSERTS
void insertItems() {
    THMenuItem *tools = services->FindMenu("mnuTools"); // the plain-text forms
    probeMenu = services->InsertMenu(99, tools, PROBE_NAME, {nullptr, nullptr});
    runItem = services->InsertMenu(0, probeMenu, "&Run", {logMenuClick, nullptr});
    // Passed as a std::string, where the neighbouring calls pass literals, so that form is used
    // too.
    services->InsertMenu(1, probeMenu, std::string("-"), {nullptr, nullptr});
    probeButton =
        services->InsertButton(0, PROBE_NAME, PROBE_NAME " button", {logButtonClick, nullptr});
    // The name must match the HALVEX_ADDIN_RESOURCE declaration below, and moduleInstance must
    // already be set.
    probeButton->LoadGlyph(moduleInstance, "GLYPH_PROBE");
}
#endif

#if PROBE_EXIT_KIND != 0
// The note comes first so that the journal shows the exit even when the procedure then raises.
void PluginExit() {
    note("exit " PROBE_NAME);
#if PROBE_EXIT_KIND == 1 && PROBE_INSERTS
    // Parent first, as generated add-ins do: the sub-item went with it, and removing it again is
    // refused without harm.
    services->RemoveButton(probeButton);
    services->RemoveMenu(probeMenu);
    note(services->RemoveMenu(runItem) ? "sub-item removed twice" : "sub-item already gone");
#elif PROBE_EXIT_KIND == 3
    // Nothing is removed before the raise, so whatever the entry inserted is still there when the
    // exception reaches the host.
    throw std::runtime_error("exit failed");
#endif
}
#endif

} // namespace

HALVEX_ADDIN_RESOURCE(GLYPH_PROBE, kGlyphPng, sizeof kGlyphPng);
HALVEX_ADDIN_RESOURCE(NOT_A_PICTURE, kNotAPicture, sizeof kNotAPicture);

// The three parameters are stored first because note() and insertItems() depend on them. The items
// are inserted before the entry can raise or return false, so a failing entry leaves them behind
// for the host to deal with.
HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    services = InParams->Service;
    moduleInstance = InParams->Instance;
    journal = static_cast<TProbeJournal *>(InParams->User);
    ++entryCount;
    note("entry " PROBE_NAME);
#if PROBE_INSERTS
    insertItems();
#endif
#if PROBE_ENTRY_RESULT == 2
    // Raised before HalvexSetExitProc, so an add-in built this way never registers its exit
    // procedure.
    throw std::runtime_error("entry failed");
#endif
#if PROBE_EXIT_KIND != 0
    // Also reached when the entry is about to return false, so a refusing add-in can still have
    // registered an exit procedure.
    HalvexSetExitProc(ExitProc, PluginExit);
#else
    (void)ExitProc;
#endif
    return PROBE_ENTRY_RESULT == 1;
}

// --- The probe table ---------------------------------------------------------------------------

static TProbe makeTable() {
    // The lambdas capture nothing, which is what lets them convert to plain function pointers;
    // they reach the add-in's state through the variables above. Filling the table calls nothing
    // in the host, so it can be fetched before the entry has run.
    TProbe p{};
    p.EntryCount = [] { return entryCount; };
    p.Instance = [] { return moduleInstance; };
    // The return type is spelled out because a lambda returning TProbeJournal * does not convert
    // to a function pointer that returns void *.
    p.User = []() -> void * { return journal; };

    p.AddRef = [](THInterface *o) { return o->AddRef(); };
    p.Release = [](THInterface *o) { return o->Release(); };
    p.GetInterfaceVersion = [](THInterface *o) { return o->GetInterfaceVersion(); };

    // The tests name a handler by its enum value and the event is built here, so the function the
    // host receives lies inside this library.
    p.InsertMenu = [](std::int32_t position, THMenuItem *parent, const char *caption,
                      TProbeHandler handler) {
        return services->InsertMenu(position, parent, hs(caption), menuHandler(handler));
    };
    p.RemoveMenu = [](THMenuItem *item) { return services->RemoveMenu(item); };
    p.FindMenu = [](const char *name) { return services->FindMenu(hs(name)); };
    p.GetMenuCount = [] { return services->GetMenuCount(); };
    // The explicit std::string copies the message before the exception is destroyed. The deduced
    // type would be const char *, which does not fit the table and would dangle.
    p.RaiseError = [](const char *message) -> std::string {
        try {
            services->RaiseError(hs(message));
        } catch (const EHalvexAddinManagerException &e) {
            return e.what();
        }
        return "RaiseError returned";
    };
    p.GetRegLocation = [] { return text(services->GetRegLocation()); };
    p.RegLocationIsZeroFilled = [] {
        // Looks at the whole array and not just the text, so stray bytes behind a leading zero
        // also give false.
        const HString location = services->GetRegLocation();
        for (char c : location.Chars) {
            if (c != 0)
                return false;
        }
        return true;
    };
    p.MessageBox = [](const char *message, std::int32_t flags) {
        return services->MessageBox(hs(message), flags);
    };
    p.GetHandle = [] { return services->GetHandle(); };
    p.InsertButton = [](std::int32_t position, const char *toolbar, const char *hint,
                        TProbeHandler handler) {
        return services->InsertButton(position, hs(toolbar), hs(hint), buttonHandler(handler));
    };
    p.RemoveButton = [](THButtonItem *item) { return services->RemoveButton(item); };
    p.AddBitmap = [](std::int32_t width, std::int32_t height, std::uint32_t colour) {
        return services->AddBitmap(solid(HalvexCreateBitmap, width, height, colour));
    };
    p.AddIcon = [](std::int32_t width, std::int32_t height, std::uint32_t colour) {
        return services->AddIcon(solid(HalvexCreateIcon, width, height, colour));
    };
    p.GetBitmap = [](std::int32_t index) {
        return readPicture(
            [index] {
                // Starts as null so that, if GetBitmap leaves it alone, readPicture() reports Got
                // as false.
                HBitmap bitmap = nullptr;
                services->GetBitmap(index, bitmap);
                return bitmap;
            },
            HalvexFreeBitmap);
    };
    p.GetIcon = [](std::int32_t index) {
        return readPicture(
            [index] {
                HIcon icon = nullptr;
                services->GetIcon(index, icon);
                return icon;
            },
            HalvexFreeIcon);
    };
    p.GetImageCount = [] { return services->GetImageCount(); };
    p.AddForged = addForged;

    p.MenuGetCount = [](THMenuItem *i) { return i->GetCount(); };
    p.MenuGetItem = [](THMenuItem *i, std::int32_t index) { return i->GetItem(index); };
    p.MenuGetName = [](THMenuItem *i) { return text(i->GetName()); };
    p.MenuGetCaption = [](THMenuItem *i) { return text(i->GetCaption()); };
    p.MenuSetCaption = [](THMenuItem *i, const char *v) { return i->SetCaption(hs(v)); };
    p.MenuGetShortCut = [](THMenuItem *i) { return i->GetShortCut(); };
    p.MenuSetShortCut = [](THMenuItem *i, std::int32_t v) { return i->SetShortCut(v); };
    p.MenuGetVisible = [](THMenuItem *i) { return i->GetVisible(); };
    p.MenuSetVisible = [](THMenuItem *i, bool v) { return i->SetVisible(v); };
    p.MenuGetEnabled = [](THMenuItem *i) { return i->GetEnabled(); };
    p.MenuSetEnabled = [](THMenuItem *i, bool v) { return i->SetEnabled(v); };
    p.MenuGetChecked = [](THMenuItem *i) { return i->GetChecked(); };
    p.MenuSetChecked = [](THMenuItem *i, bool v) { return i->SetChecked(v); };
    p.MenuGetRadioItem = [](THMenuItem *i) { return i->GetRadioItem(); };
    p.MenuSetRadioItem = [](THMenuItem *i, bool v) { return i->SetRadioItem(v); };
    p.MenuGetGroupIndex = [](THMenuItem *i) { return i->GetGroupIndex(); };
    p.MenuSetGroupIndex = [](THMenuItem *i, std::int32_t v) { return i->SetGroupIndex(v); };
    p.MenuGetHint = [](THMenuItem *i) { return text(i->GetHint()); };
    p.MenuSetHint = [](THMenuItem *i, const char *v) { return i->SetHint(hs(v)); };
    p.MenuGetHelpContext = [](THMenuItem *i) { return i->GetHelpContext(); };
    p.MenuSetHelpContext = [](THMenuItem *i, std::int32_t v) { return i->SetHelpContext(v); };
    p.MenuHasOnClick = [](THMenuItem *i, TProbeHandler handler) {
        // The functions of another probe library have other addresses, so a handler installed by
        // that one does not match here.
        return sameHandler(i->GetOnClick(), menuHandler(handler));
    };
    p.MenuSetOnClick = [](THMenuItem *i, TProbeHandler handler) {
        return i->SetOnClick(menuHandler(handler));
    };
    p.MenuGetHandle = [](THMenuItem *i) { return i->GetHandle(); };
    p.MenuSetImageIndex = [](THMenuItem *i, std::int32_t v) { i->SetImageIndex(v); };
    // SetCaption's bool result is dropped, so a refusal reported by returning false also gives "".
    p.MenuTrySetCaption = [](THMenuItem *i, const char *v) -> std::string {
        try {
            i->SetCaption(hs(v));
        } catch (const EHalvexAddinManagerException &e) {
            return e.what();
        }
        return "";
    };

    p.ButtonGetEnabled = [](THButtonItem *b) { return b->GetEnabled(); };
    p.ButtonSetEnabled = [](THButtonItem *b, bool v) { return b->SetEnabled(v); };
    p.ButtonGetGroupIndex = [](THButtonItem *b) { return b->GetGroupIndex(); };
    p.ButtonSetGroupIndex = [](THButtonItem *b, std::int32_t v) { return b->SetGroupIndex(v); };
    p.ButtonGetHint = [](THButtonItem *b) { return text(b->GetHint()); };
    p.ButtonSetHint = [](THButtonItem *b, const char *v) { return b->SetHint(hs(v)); };
    p.ButtonLoadGlyph = [](THButtonItem *b, const char *name, HModule instance) {
        return b->LoadGlyph(instance ? instance : moduleInstance, name);
    };
    p.ButtonHasOnClick = [](THButtonItem *b, TProbeHandler handler) {
        return sameHandler(b->GetOnClick(), buttonHandler(handler));
    };
    p.ButtonSetOnClick = [](THButtonItem *b, TProbeHandler handler) {
        return b->SetOnClick(buttonHandler(handler));
    };
    p.ButtonSetNumGlyphs = [](THButtonItem *b, std::int32_t v) { return b->SetNumGlyphs(v); };
    p.ButtonGetNumGlyphs = [](THButtonItem *b) { return b->GetNumGlyphs(); };
    p.ButtonSetCaption = [](THButtonItem *b, const char *v) { return b->SetCaption(hs(v)); };
    p.ButtonGetCaption = [](THButtonItem *b) { return text(b->GetCaption()); };
    p.ButtonSetCaptionFilled = [](THButtonItem *b, char fill) {
        // Filled by hand and not through hs(), so that no byte is left over for a terminating
        // zero.
        HString full;
        for (char &c : full.Chars)
            c = fill;
        return b->SetCaption(full);
    };
    p.ButtonSetImageIndex = [](THButtonItem *b, std::int32_t v) { return b->SetImageIndex(v); };
    p.ButtonGetImageIndex = [](THButtonItem *b) { return b->GetImageIndex(); };
    p.ButtonSetButtonStyle = [](THButtonItem *b, THalvexButtonStyle v) {
        return b->SetButtonStyle(v);
    };
    p.ButtonGetButtonStyle = [](THButtonItem *b) { return b->GetButtonStyle(); };
    return p;
}

extern "C" HALVEX_ADDIN_EXPORT const TProbe *HalvexProbeTable() {
    // Built on the first call and shared by later ones. The table and the functions it points to
    // live in this library, so the pointer must not be used after an unload; fetch it again after
    // a reload.
    static const TProbe kTable = makeTable();
    return &kTable;
}
