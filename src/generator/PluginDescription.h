#pragma once

#include "generator/Utf8.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

// A fixed text of the add-in boundary: at most 255 bytes and a terminating zero.
inline constexpr std::size_t kFixedTextSize = 256;

// Copies text into a 256-byte field, zero-filled first. Text longer than 255 bytes is cut
// at the last whole UTF-8 sequence that fits; returns false when it had to cut.
bool setFixedText(char (&field)[kFixedTextSize], std::string_view text);
// The field's text: its bytes up to the first zero, at most 256.
std::string fixedText(const char (&field)[kFixedTextSize]);

// One toolbar button of the add-in.
struct ButtonDefinition {
    std::string toolbarName = "Standard Toolbar";
    std::string Name;
    std::int32_t Position = 0;
    std::string Hint;
};

// One menu item of the add-in as the wizard's menu editor keeps it; the layout is the record
// the add-in boundary knows.
struct TMenuDefinition {
    char Name[kFixedTextSize] = {};
    char Caption[kFixedTextSize] = {};
    std::int32_t Position = 0;
    char Hint[kFixedTextSize] = {};
    char ParentName[kFixedTextSize] = {};
};

// What a fixed field would hold of text: up to its first zero, cut to 255 bytes on a whole
// UTF-8 sequence.
std::string_view fieldText(std::string_view text);

// One menu item as the generator reads it: the record's fields as texts of their own length,
// so that a long list costs what its texts take rather than 1 KiB a menu. A record converts
// to it and back field for field (hence no explicit on either); the generator reads every
// text through fieldText, so none comes out longer than its field would hold.
struct MenuDefinition {
    std::string Name;
    std::string Caption;
    std::int32_t Position = 0;
    std::string Hint;
    std::string ParentName;

    MenuDefinition() = default;
    MenuDefinition(const TMenuDefinition &record); // NOLINT(google-explicit-constructor)
    operator TMenuDefinition() const;              // NOLINT(google-explicit-constructor)
};

// setFixedText and fixedText for a MenuDefinition's texts: the same cut, the same reading.
bool setFixedText(std::string &field, std::string_view text);
std::string fixedText(const std::string &field);

// A menu with each text cut to what its field holds, as setFixedText cuts.
MenuDefinition makeMenuDefinition(std::string_view name, std::string_view caption,
                                  std::int32_t position, std::string_view hint,
                                  std::string_view parentName);

// The add-in's style: one of the two, never neither (the form's radio buttons map onto it).
enum class PluginStyle { Simple, Interactive };

// All the generator reads, as the wizard's form holds it: each field named after the control
// it comes from and starting at that control's default.
struct PluginDescription {
    PluginStyle style = PluginStyle::Simple; // the rbSimple / rbInteractive pair
    std::string edtSharedUnit = "Shared.pas";
    bool cbCreateShare = false;
    std::string edtSharedClientClass = "TClientShared";
    std::string edtSharedServer = "TServerShared";
    bool cgbName = false;
    std::string edtPluginName = "Plugin";
    bool cgbVersion = false;
    int SpinEdit3 = 1;
    std::string edtClassName = "TNewPlugin";
    std::string edtFileName = "ClientPlugin1.pas";
    std::string edtProjName = "Project1.dpr";

    std::vector<ButtonDefinition> lstButtons;
    std::vector<MenuDefinition> lstMenus;

    bool isInteractive() const { return style == PluginStyle::Interactive; }
};

} // namespace halvex
