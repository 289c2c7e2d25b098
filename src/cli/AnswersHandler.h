#pragma once

#include "generator/PluginDescription.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <rapidjson/rapidjson.h>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

// The answers' keys: the top level's, a button's and a menu's.
enum class TopKey {
    Style,
    Buttons,
    Menus,
    SharedUnit,
    CreateShared,
    SharedClientClass,
    SharedServerClass,
    SupportsName,
    PluginName,
    SupportsVersion,
    Version,
    ClassName,
    UnitFile,
    ProjectFile,
};
inline constexpr std::string_view kTopKeys[] = {"style",
                                                "buttons",
                                                "menus",
                                                "sharedUnit",
                                                "createShared",
                                                "sharedClientClass",
                                                "sharedServerClass",
                                                "supportsName",
                                                "pluginName",
                                                "supportsVersion",
                                                "version",
                                                "className",
                                                "unitFile",
                                                "projectFile"};

enum class ButtonKey { Name, Position, Hint, Toolbar };
inline constexpr std::string_view kButtonKeys[] = {"name", "position", "hint", "toolbar"};

enum class MenuKey { Name, Caption, Position, Hint, Parent };
inline constexpr std::string_view kMenuKeys[] = {"name", "caption", "position", "hint", "parent"};

// RapidJSON's SAX handler for the answers: each event lands in the description at once,
// checked against the one shape the answers may have (an object of scalars and two arrays of
// objects of scalars). The first thing out of place stops the parse, so no deeper nesting is
// ever walked. Numbers arrive as text (RapidJSON's kParseNumbersAsStringsFlag).
class AnswersHandler {
public:
    // `sourceName` names the input in messages; menu texts cut to their field add a warning.
    AnswersHandler(std::string sourceName, std::vector<std::string> &warnings)
        : source_(std::move(sourceName)), warnings_(warnings) {}

    // What stopped the parse, as the message to show, when the handler did.
    const std::optional<std::string> &failure() const { return failure_; }
    PluginDescription take() { return std::move(d_); }

    bool StartObject();
    bool StartArray();
    bool EndObject(rapidjson::SizeType);
    bool EndArray(rapidjson::SizeType);
    bool Key(const char *text, rapidjson::SizeType length, bool);
    bool String(const char *text, rapidjson::SizeType length, bool);
    bool Bool(bool value);
    bool RawNumber(const char *text, rapidjson::SizeType length, bool);
    bool Null() { return wrongType("null"); }
    // Never called with numbers as text, but RapidJSON asks for them.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }

private:
    enum class Where { Start, Top, List, Item, Done };

    bool inMenus() const { return listKey_ == TopKey::Menus; }
    bool atPosition() const;
    std::string itemPath() const;
    std::string path() const;
    bool fail(std::string message);
    bool failAt(const std::string &where, const std::string &what);
    bool wrongType(const char *got);
    bool checkText(std::string_view text, bool fileName);
    bool setText(std::string &target, std::string_view value, bool fileName);
    std::optional<std::int32_t> toInt32(std::string_view text);
    void finishItem();
    void fitMenuText(std::string &text, const char *fieldName);

    std::string source_;
    std::vector<std::string> &warnings_;
    std::optional<std::string> failure_;
    PluginDescription d_;

    Where where_ = Where::Start;
    TopKey key_ = TopKey::Style;
    TopKey listKey_ = TopKey::Buttons;
    std::size_t field_ = 0;
    std::size_t index_ = 0;
    std::bitset<std::size(kTopKeys)> seenTop_;
    std::bitset<8> seenItem_;
};

} // namespace halvex
