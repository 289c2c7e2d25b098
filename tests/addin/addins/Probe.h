// The test add-ins' side door: a table of functions, each making one call of the contract from
// inside the add-in, so that every operation is proven through the add-in's own view of the
// objects across a real library boundary. SDK only; the tests include it too.
#pragma once

#include <cstdint>
#include <halvex/HalvexAddinManagerShared.h>
#include <string>

// What a click handler that the probe installs does.
enum TProbeHandler : int {
    phNone,         // no handler
    phLog,          // notes "click <name>" in the journal
    phThrow,        // raises std::runtime_error("click failed")
    phThrowInt,     // raises an int
    phRemoveItself, // removes its own item or button
    phMember,       // a member function, through HalvexMenuClick / HalvexButtonClick
};

// Where the add-ins write what happened; the host hands it over as THalvexAddinManagerParams::User,
// so that it outlives the add-ins.
struct TProbeJournal {
    void (*Note)(void *self, const char *text);
    void *Self;
};

// Pictures that AddBitmap / AddIcon must not take as they are.
enum TProbeForgery : int {
    pfClaimsMore,      // made 1 x 1 by the SDK, its header then says 4096 x 4096
    pfPixelsElsewhere, // made by the SDK, its Pixels then moved
    pfStatic,          // a picture in static memory, laid out as the SDK lays one out
    pfHandMade,        // a block from malloc, laid out as the SDK lays one out
    pfHandedTwice,     // made by the SDK and handed over twice
};

// A picture as the probe read it back from the host.
struct TProbePicture {
    bool Got;
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t Centre;
};

// std::string crosses here only because the tests and the add-ins are built by one compiler
// against one standard library; the contract itself never passes one.
struct TProbe {
    // State of the add-in.
    std::int32_t (*EntryCount)();
    HModule (*Instance)();
    void *(*User)();

    // THInterface
    std::int32_t (*AddRef)(THInterface *object);
    std::int32_t (*Release)(THInterface *object);
    std::int32_t (*GetInterfaceVersion)(THInterface *object);

    // THToolServices
    THMenuItem *(*InsertMenu)(std::int32_t position, THMenuItem *parent, const char *caption,
                              TProbeHandler handler);
    bool (*RemoveMenu)(THMenuItem *item);
    THMenuItem *(*FindMenu)(const char *name);
    std::int32_t (*GetMenuCount)();
    // The message of the exception that RaiseError raised, caught in the add-in by its type.
    std::string (*RaiseError)(const char *message);
    std::string (*GetRegLocation)();
    bool (*RegLocationIsZeroFilled)();
    std::int32_t (*MessageBox)(const char *text, std::int32_t flags);
    std::int32_t (*GetHandle)();
    THButtonItem *(*InsertButton)(std::int32_t position, const char *toolbar, const char *hint,
                                  TProbeHandler handler);
    bool (*RemoveButton)(THButtonItem *item);
    // A new Width x Height picture filled with Colour, handed to AddBitmap / AddIcon.
    std::int32_t (*AddBitmap)(std::int32_t width, std::int32_t height, std::uint32_t colour);
    std::int32_t (*AddIcon)(std::int32_t width, std::int32_t height, std::uint32_t colour);
    // GetBitmap / GetIcon, read and freed by the add-in.
    TProbePicture (*GetBitmap)(std::int32_t index);
    TProbePicture (*GetIcon)(std::int32_t index);
    std::int32_t (*GetImageCount)();
    // AddBitmap (or AddIcon) of a forged picture; the message of the exception it raised, caught
    // in the add-in by its type, or "returned N".
    std::string (*AddForged)(TProbeForgery forgery, bool icon);

    // THMenuItem
    std::int32_t (*MenuGetCount)(THMenuItem *item);
    THMenuItem *(*MenuGetItem)(THMenuItem *item, std::int32_t index);
    std::string (*MenuGetName)(THMenuItem *item);
    std::string (*MenuGetCaption)(THMenuItem *item);
    bool (*MenuSetCaption)(THMenuItem *item, const char *value);
    std::int32_t (*MenuGetShortCut)(THMenuItem *item);
    bool (*MenuSetShortCut)(THMenuItem *item, std::int32_t value);
    bool (*MenuGetVisible)(THMenuItem *item);
    bool (*MenuSetVisible)(THMenuItem *item, bool value);
    bool (*MenuGetEnabled)(THMenuItem *item);
    bool (*MenuSetEnabled)(THMenuItem *item, bool value);
    bool (*MenuGetChecked)(THMenuItem *item);
    bool (*MenuSetChecked)(THMenuItem *item, bool value);
    bool (*MenuGetRadioItem)(THMenuItem *item);
    bool (*MenuSetRadioItem)(THMenuItem *item, bool value);
    std::int32_t (*MenuGetGroupIndex)(THMenuItem *item);
    bool (*MenuSetGroupIndex)(THMenuItem *item, std::int32_t value);
    std::string (*MenuGetHint)(THMenuItem *item);
    bool (*MenuSetHint)(THMenuItem *item, const char *value);
    std::int32_t (*MenuGetHelpContext)(THMenuItem *item);
    bool (*MenuSetHelpContext)(THMenuItem *item, std::int32_t value);
    // Whether a handler is set, and whether it is the one this probe installed with Handler.
    bool (*MenuHasOnClick)(THMenuItem *item, TProbeHandler handler);
    bool (*MenuSetOnClick)(THMenuItem *item, TProbeHandler handler);
    std::int32_t (*MenuGetHandle)(THMenuItem *item);
    void (*MenuSetImageIndex)(THMenuItem *item, std::int32_t value);
    // The message of the exception a setter raised, caught in the add-in by its type; "" when
    // it raised none.
    std::string (*MenuTrySetCaption)(THMenuItem *item, const char *value);

    // THButtonItem
    bool (*ButtonGetEnabled)(THButtonItem *item);
    bool (*ButtonSetEnabled)(THButtonItem *item, bool value);
    std::int32_t (*ButtonGetGroupIndex)(THButtonItem *item);
    bool (*ButtonSetGroupIndex)(THButtonItem *item, std::int32_t value);
    std::string (*ButtonGetHint)(THButtonItem *item);
    bool (*ButtonSetHint)(THButtonItem *item, const char *value);
    // LoadGlyph with the add-in's own module handle, or with Instance when it is not null.
    bool (*ButtonLoadGlyph)(THButtonItem *item, const char *resName, HModule instance);
    bool (*ButtonHasOnClick)(THButtonItem *item, TProbeHandler handler);
    bool (*ButtonSetOnClick)(THButtonItem *item, TProbeHandler handler);
    bool (*ButtonSetNumGlyphs)(THButtonItem *item, std::int32_t value);
    std::int32_t (*ButtonGetNumGlyphs)(THButtonItem *item);
    bool (*ButtonSetCaption)(THButtonItem *item, const char *value);
    // SetCaption with 256 bytes of `fill` and no zero: the longest text an HString carries.
    bool (*ButtonSetCaptionFilled)(THButtonItem *item, char fill);
    std::string (*ButtonGetCaption)(THButtonItem *item);
    bool (*ButtonSetImageIndex)(THButtonItem *item, std::int32_t value);
    std::int32_t (*ButtonGetImageIndex)(THButtonItem *item);
    bool (*ButtonSetButtonStyle)(THButtonItem *item, THalvexButtonStyle value);
    THalvexButtonStyle (*ButtonGetButtonStyle)(THButtonItem *item);
};

// The exported function that hands out the table.
inline constexpr char kProbeTableSymbol[] = "HalvexProbeTable";
using TProbeTableFunction = const TProbe *(*)();
