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
    void (*Note)(void *Self, const char *Text);
    void *Self;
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
    std::int32_t (*AddRef)(THInterface *Object);
    std::int32_t (*Release)(THInterface *Object);
    std::int32_t (*GetInterfaceVersion)(THInterface *Object);

    // THToolServices
    THMenuItem *(*InsertMenu)(std::int32_t Position, THMenuItem *Parent, const char *Caption,
                              TProbeHandler Handler);
    bool (*RemoveMenu)(THMenuItem *Item);
    THMenuItem *(*FindMenu)(const char *Name);
    std::int32_t (*GetMenuCount)();
    // The message of the exception that RaiseError raised, caught in the add-in by its type.
    std::string (*RaiseError)(const char *Message);
    std::string (*GetRegLocation)();
    bool (*RegLocationIsZeroFilled)();
    std::int32_t (*MessageBox)(const char *Text, std::int32_t Flags);
    std::int32_t (*GetHandle)();
    THButtonItem *(*InsertButton)(std::int32_t Position, const char *Toolbar, const char *Hint,
                                  TProbeHandler Handler);
    bool (*RemoveButton)(THButtonItem *Item);
    // A new Width x Height picture filled with Colour, handed to AddBitmap / AddIcon.
    std::int32_t (*AddBitmap)(std::int32_t Width, std::int32_t Height, std::uint32_t Colour);
    std::int32_t (*AddIcon)(std::int32_t Width, std::int32_t Height, std::uint32_t Colour);
    // GetBitmap / GetIcon, read and freed by the add-in.
    TProbePicture (*GetBitmap)(std::int32_t Index);
    TProbePicture (*GetIcon)(std::int32_t Index);
    std::int32_t (*GetImageCount)();

    // THMenuItem
    std::int32_t (*MenuGetCount)(THMenuItem *Item);
    THMenuItem *(*MenuGetItem)(THMenuItem *Item, std::int32_t Index);
    std::string (*MenuGetName)(THMenuItem *Item);
    std::string (*MenuGetCaption)(THMenuItem *Item);
    bool (*MenuSetCaption)(THMenuItem *Item, const char *Value);
    std::int32_t (*MenuGetShortCut)(THMenuItem *Item);
    bool (*MenuSetShortCut)(THMenuItem *Item, std::int32_t Value);
    bool (*MenuGetVisible)(THMenuItem *Item);
    bool (*MenuSetVisible)(THMenuItem *Item, bool Value);
    bool (*MenuGetEnabled)(THMenuItem *Item);
    bool (*MenuSetEnabled)(THMenuItem *Item, bool Value);
    bool (*MenuGetChecked)(THMenuItem *Item);
    bool (*MenuSetChecked)(THMenuItem *Item, bool Value);
    bool (*MenuGetRadioItem)(THMenuItem *Item);
    bool (*MenuSetRadioItem)(THMenuItem *Item, bool Value);
    std::int32_t (*MenuGetGroupIndex)(THMenuItem *Item);
    bool (*MenuSetGroupIndex)(THMenuItem *Item, std::int32_t Value);
    std::string (*MenuGetHint)(THMenuItem *Item);
    bool (*MenuSetHint)(THMenuItem *Item, const char *Value);
    std::int32_t (*MenuGetHelpContext)(THMenuItem *Item);
    bool (*MenuSetHelpContext)(THMenuItem *Item, std::int32_t Value);
    // Whether a handler is set, and whether it is the one this probe installed with Handler.
    bool (*MenuHasOnClick)(THMenuItem *Item, TProbeHandler Handler);
    bool (*MenuSetOnClick)(THMenuItem *Item, TProbeHandler Handler);
    std::int32_t (*MenuGetHandle)(THMenuItem *Item);
    void (*MenuSetImageIndex)(THMenuItem *Item, std::int32_t Value);
    // The message of the exception a setter raised, caught in the add-in by its type; "" when
    // it raised none.
    std::string (*MenuTrySetCaption)(THMenuItem *Item, const char *Value);

    // THButtonItem
    bool (*ButtonGetEnabled)(THButtonItem *Item);
    bool (*ButtonSetEnabled)(THButtonItem *Item, bool Value);
    std::int32_t (*ButtonGetGroupIndex)(THButtonItem *Item);
    bool (*ButtonSetGroupIndex)(THButtonItem *Item, std::int32_t Value);
    std::string (*ButtonGetHint)(THButtonItem *Item);
    bool (*ButtonSetHint)(THButtonItem *Item, const char *Value);
    // LoadGlyph with the add-in's own module handle, or with Instance when it is not null.
    bool (*ButtonLoadGlyph)(THButtonItem *Item, const char *ResName, HModule Instance);
    bool (*ButtonHasOnClick)(THButtonItem *Item, TProbeHandler Handler);
    bool (*ButtonSetOnClick)(THButtonItem *Item, TProbeHandler Handler);
    bool (*ButtonSetNumGlyphs)(THButtonItem *Item, std::int32_t Value);
    std::int32_t (*ButtonGetNumGlyphs)(THButtonItem *Item);
    bool (*ButtonSetCaption)(THButtonItem *Item, const char *Value);
    std::string (*ButtonGetCaption)(THButtonItem *Item);
    bool (*ButtonSetImageIndex)(THButtonItem *Item, std::int32_t Value);
    std::int32_t (*ButtonGetImageIndex)(THButtonItem *Item);
    bool (*ButtonSetButtonStyle)(THButtonItem *Item, THalvexButtonStyle Value);
    THalvexButtonStyle (*ButtonGetButtonStyle)(THButtonItem *Item);
};

// The exported function that hands out the table.
inline constexpr char ProbeTableSymbol[] = "HalvexProbeTable";
using TProbeTableFunction = const TProbe *(*)();
