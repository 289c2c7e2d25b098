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

// One menu item of the add-in; the layout is the record the add-in boundary knows.
struct TMenuDefinition {
    char Name[kFixedTextSize] = {};
    char Caption[kFixedTextSize] = {};
    std::int32_t Position = 0;
    char Hint[kFixedTextSize] = {};
    char ParentName[kFixedTextSize] = {};
};

// A menu definition with every field zero-filled and then set; texts longer than 255 bytes
// are cut as setFixedText does.
TMenuDefinition makeMenuDefinition(std::string_view name, std::string_view caption,
                                   std::int32_t position, std::string_view hint,
                                   std::string_view parentName);

// The add-in's style: one of the two, never neither (the form's radio buttons map onto it).
enum class PluginStyle { Simple, Interactive };

// All the generator reads, as the wizard's form holds it: each field is named after the control
// it comes from and starts at that control's default.
struct PluginDescription {
    PluginStyle style = PluginStyle::Simple; // the rbSimple / rbInteractive pair
    std::vector<ButtonDefinition> lstButtons;
    std::vector<TMenuDefinition> lstMenus;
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

    bool isInteractive() const { return style == PluginStyle::Interactive; }
};

} // namespace halvex
