/*
 * Turns RapidJSON's parse events into the plug-in description d_, checking values as they arrive.
 * where_ is the state: Start before the outer object, Top among its keys, List inside the buttons
 * or menus array, Item inside one element, Done at the end. Key records which field comes next,
 * and the value methods store into that field or refuse the value. Refusals go through fail, which
 * keeps the message and returns false, and that makes the parser stop. Menu texts that are too
 * long are cut with a warning once their item ends.
 */
#include "cli/AnswersHandler.h"

#include "cli/AnswersJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace halvex {

namespace {

// The returned position is more than a lookup result: Key casts it to TopKey and String casts it
// to MenuKey or ButtonKey, and it also numbers the bit in the seen sets. The key tables must
// therefore stay in the same order as their enums.
template <std::size_t N>
std::optional<std::size_t> findKey(const std::string_view (&keys)[N], std::string_view key) {
    const auto found = std::find(std::begin(keys), std::end(keys), key);
    return found == std::end(keys) ? std::nullopt
                                   : std::optional<std::size_t>(found - std::begin(keys));
}

template <std::size_t N> std::string keyList(const std::string_view (&keys)[N]) {
    std::string list;
    for (std::string_view key : keys)
        list += (list.empty() ? "" : ", ") + std::string(key);
    return list;
}

// Pads to at least four hex digits, so a tab shows as U+0009. Sixteen characters are enough for a
// 32-bit value with eight digits, the prefix and the zero.
std::string codePointName(unsigned codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", codePoint);
    return text;
}

} // namespace

// An object is accepted in two places only: as the whole document and as an element of a list. One
// given as the value of a key, at the top or inside an item, is a type error, so items never nest.
bool AnswersHandler::StartObject() {
    switch (where_) {
    case Where::Start:
        where_ = Where::Top;
        return true;
    case Where::List:
        where_ = Where::Item;
        // Forgets the keys of the previous item; otherwise the second button's "name" would be
        // refused as a duplicate.
        seenItem_.reset();
        // The item is filled where it lands: a failure part-way ends the reading anyway.
        if (inMenus())
            d_.lstMenus.emplace_back();
        else // a button added in the wizard's editor is placed after the ones before it
            d_.lstButtons.emplace_back().Position = static_cast<std::int32_t>(index_);
        return true;
    default:
        return wrongType("an object");
    }
}

bool AnswersHandler::StartArray() {
    // The two list keys are the only ones that take an array. An array inside an item or directly
    // inside a list fails here.
    if (where_ == Where::Top && (key_ == TopKey::Buttons || key_ == TopKey::Menus)) {
        where_ = Where::List;
        listKey_ = key_;
        // Counts from zero again for each list, because the index appears in error paths and gives
        // a button its default position: the third button gets 2 unless its own position key
        // replaces that.
        index_ = 0;
        return true;
    }
    return wrongType("an array");
}

bool AnswersHandler::EndObject(rapidjson::SizeType) {
    if (where_ == Where::Item) {
        // Must run before the index moves on, since its warnings name the item by index_.
        finishItem();
        ++index_;
        where_ = Where::List;
    } else {
        // Objects open only at the start or in a list, so one that ends outside an item is the
        // outer object.
        where_ = Where::Done;
    }
    return true;
}

bool AnswersHandler::EndArray(rapidjson::SizeType) {
    // Arrays do not nest, so the end of one leads back to the keys of the outer object.
    where_ = Where::Top;
    return true;
}

bool AnswersHandler::Key(const char *text, rapidjson::SizeType length, bool) {
    const std::string_view key(text, length);
    if (where_ == Where::Top) {
        const auto found = findKey(kTopKeys, key);
        if (!found)
            return fail("unknown key " + jsonQuoted(key) +
                        " (expected one of: " + keyList(kTopKeys) + ")");
        // JSON itself lets a key occur twice; here the second one is an error, so that no value
        // silently replaces an earlier one.
        if (seenTop_.test(*found))
            return fail("duplicate key " + jsonQuoted(key));
        seenTop_.set(*found);
        key_ = static_cast<TopKey>(*found);
        return true;
    }
    // A lambda, so that the path is put together only when there is an error to report.
    const auto full = [&] { return jsonQuoted(itemPath() + "." + std::string(key)); };
    const auto found = inMenus() ? findKey(kMenuKeys, key) : findKey(kButtonKeys, key);
    if (!found)
        return fail("unknown key " + full() + " (expected one of: " +
                    (inMenus() ? keyList(kMenuKeys) : keyList(kButtonKeys)) + ")");
    if (seenItem_.test(*found))
        return fail("duplicate key " + full());
    seenItem_.set(*found);
    // Holds a position in the menu or the button table, depending on the list being read, so it
    // has a meaning only together with inMenus().
    field_ = *found;
    return true;
}

bool AnswersHandler::String(const char *text, rapidjson::SizeType length, bool) {
    const std::string_view value(text, length);
    if (where_ == Where::Top) {
        switch (key_) {
        case TopKey::Style:
            // Checked before the comparison, so that a text with a zero or a lone surrogate gets
            // its own message and is not quoted as an unknown value.
            if (!checkText(value, false))
                return false;
            if (value != "simple" && value != "interactive")
                return failAt(path(), "unknown value " + jsonQuoted(value) +
                                          " (expected \"simple\" or \"interactive\")");
            d_.style = value == "interactive" ? PluginStyle::Interactive : PluginStyle::Simple;
            return true;
        case TopKey::SharedUnit:
            return setText(d_.edtSharedUnit, value, true);
        case TopKey::SharedClientClass:
            return setText(d_.edtSharedClientClass, value, false);
        case TopKey::SharedServerClass:
            return setText(d_.edtSharedServer, value, false);
        case TopKey::PluginName:
            return setText(d_.edtPluginName, value, false);
        case TopKey::ClassName:
            return setText(d_.edtClassName, value, false);
        case TopKey::UnitFile:
            return setText(d_.edtFileName, value, true);
        case TopKey::ProjectFile:
            return setText(d_.edtProjName, value, true);
        default:
            return wrongType("a string");
        }
    }
    // field_ is looked at only inside an item, where a key has set it. Position is ruled out here,
    // and the switches below rely on that.
    if (where_ != Where::Item || atPosition())
        return wrongType("a string");
    if (inMenus()) {
        MenuDefinition &menu = d_.lstMenus.back();
        switch (static_cast<MenuKey>(field_)) {
        case MenuKey::Name:
            return setText(menu.Name, value, false);
        case MenuKey::Caption:
            return setText(menu.Caption, value, false);
        case MenuKey::Hint:
            return setText(menu.Hint, value, false);
        // With position already refused, the parent name is what remains. A key added to MenuKey
        // needs its own case, or its text would be stored as the parent name.
        default:
            return setText(menu.ParentName, value, false);
        }
    }
    ButtonDefinition &button = d_.lstButtons.back();
    switch (static_cast<ButtonKey>(field_)) {
    case ButtonKey::Name:
        return setText(button.Name, value, false);
    case ButtonKey::Hint:
        return setText(button.Hint, value, false);
    // As for menus, the default stands for the one remaining key, here the toolbar name.
    default:
        return setText(button.toolbarName, value, false);
    }
}

bool AnswersHandler::Bool(bool value) {
    if (where_ == Where::Top) {
        switch (key_) {
        case TopKey::CreateShared:
            d_.cbCreateShare = value;
            return true;
        case TopKey::SupportsName:
            d_.cgbName = value;
            return true;
        case TopKey::SupportsVersion:
            d_.cgbVersion = value;
            return true;
        default:
            break;
        }
    }
    // Also reached from lists and items, as no field of a button or menu is a boolean.
    return wrongType("a boolean");
}

bool AnswersHandler::RawNumber(const char *text, rapidjson::SizeType length, bool) {
    // The number comes as it is written in the answers, so toInt32 decides what counts as an
    // integer and messages can repeat the user's own spelling.
    const std::string_view number(text, length);
    // A number is what the version or a position may be.
    if (where_ == Where::Top ? key_ != TopKey::Version : where_ != Where::Item || !atPosition())
        return wrongType("a number");
    const std::optional<std::int32_t> value = toInt32(number);
    // toInt32 has already recorded the message, so a second one here would overwrite it.
    if (!value)
        return false;
    // Positions may be any 32-bit integer, negative ones included; the narrower range further down
    // is for the version alone.
    if (where_ == Where::Item) {
        (inMenus() ? d_.lstMenus.back().Position : d_.lstButtons.back().Position) = *value;
        return true;
    }
    // The wizard's spin edit cannot go outside this range either.
    if (*value < 0 || *value > 30)
        return failAt(path(), std::string(number) + " is outside 0 to 30");
    d_.SpinEdit3 = *value;
    return true;
}

bool AnswersHandler::atPosition() const {
    return field_ == static_cast<std::size_t>(inMenus() ? static_cast<int>(MenuKey::Position)
                                                        : static_cast<int>(ButtonKey::Position));
}

std::string AnswersHandler::itemPath() const {
    return std::string(inMenus() ? "menus" : "buttons") + "[" + std::to_string(index_) + "]";
}

// The path of the value being read: "className", "menus[2]", "buttons[0].hint".
std::string AnswersHandler::path() const {
    if (where_ == Where::Item)
        return itemPath() + "." + std::string(inMenus() ? kMenuKeys[field_] : kButtonKeys[field_]);
    // Between items the value at fault is an element itself: a number as the first button is
    // reported at "buttons[0]".
    if (where_ == Where::List)
        return itemPath();
    return std::string(kTopKeys[static_cast<std::size_t>(key_)]);
}

// Returns false in every case, so that a caller can record the message and stop the parser in one
// return statement.
bool AnswersHandler::fail(std::string message) {
    failure_ = source_ + ": " + std::move(message);
    return false;
}

bool AnswersHandler::failAt(const std::string &where, const std::string &what) {
    return fail(where + ": " + what);
}

bool AnswersHandler::wrongType(const char *got) {
    // Before the outer object there is no key to name, so path() cannot be used. Strings, numbers
    // and booleans are all reported as a single value.
    if (where_ == Where::Start)
        return fail(std::string("the answers must be a JSON object, got ") +
                    (std::string_view(got) == "an array" ? "an array" : "a single value"));
    std::string expected;
    if (where_ == Where::List) {
        expected = "an object";
    } else if (where_ == Where::Item) {
        // Position is the only field of an item that is not a text.
        expected = atPosition() ? "an integer" : "a string";
    } else {
        switch (key_) {
        case TopKey::Buttons:
        case TopKey::Menus:
            expected = "an array";
            break;
        case TopKey::CreateShared:
        case TopKey::SupportsName:
        case TopKey::SupportsVersion:
            expected = "true or false";
            break;
        case TopKey::Version:
            expected = "an integer";
            break;
        default:
            expected = "a string";
            break;
        }
    }
    return failAt(path(), "expected " + expected + ", got " + got);
}

// Every text: no zero (it would end a menu field early and land in the source elsewhere)
// and no lone surrogate, which RapidJSON passes through from a \u escape as bytes that are
// not UTF-8. File names also take no control characters.
bool AnswersHandler::checkText(std::string_view text, bool fileName) {
    if (text.find('\0') != std::string_view::npos)
        return failAt(path(), "contains a zero character");
    // A surrogate's UTF-8 form starts with ED A0 to ED BF.
    for (std::size_t i = text.find('\xED'); i != std::string_view::npos && i + 2 < text.size();
         i = text.find('\xED', i + 1)) {
        const auto second = static_cast<unsigned char>(text[i + 1]);
        // ED with a second byte below A0 is an ordinary character: ED 9F BF is U+D7FF, the last
        // one before the surrogates.
        if (second >= 0xA0) {
            // Puts the code point together from its three bytes. For ED A0 80, A0 gives 0x20,
            // shifted to 0x800, and 80 adds nothing, which makes U+D800.
            const unsigned codePoint = 0xD000u | ((second & 0x3Fu) << 6) |
                                       (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            return failAt(path(), "half of a UTF-16 surrogate pair (" + codePointName(codePoint) +
                                      ") without the other half");
        }
    }
    if (!fileName)
        return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // 0x100 means that no control character was found; it cannot be a byte's value.
        unsigned control = 0x100;
        // Besides the ASCII controls, U+0080 to U+009F are refused. In UTF-8 they are C2 and a
        // byte equal to the code point, so C2 85 is reported as U+0085.
        if (b < 0x20 || b == 0x7F)
            control = b;
        else if (b == 0xC2 && i + 1 < text.size() &&
                 static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            control = static_cast<unsigned char>(text[i + 1]);
        if (control != 0x100)
            return failAt(path(), "contains the control character " + codePointName(control) +
                                      ", which a file name may not");
    }
    return true;
}

bool AnswersHandler::setText(std::string &target, std::string_view value, bool fileName) {
    // The target keeps its old value when the text is refused.
    if (!checkText(value, fileName))
        return false;
    target.assign(value);
    return true;
}

// A JSON number as a 32-bit integer: written with a fraction or an exponent it must still be
// a whole number ("3.0", "1e2").
std::optional<std::int32_t> AnswersHandler::toInt32(std::string_view text) {
    const char *first = text.data();
    const char *last = first + text.size();
    std::int64_t value = 0;
    // Only plain digits go through the integer parser, which would stop at a point or an exponent.
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](char c) { return c == '.' || c == 'e' || c == 'E'; });
    bool whole = true;
    if (plain) {
        const auto [end, error] = std::from_chars(first, last, value);
        // A number too large even for 64 bits is still an integer. The maximum stands in for it,
        // so that the 32-bit check below refuses it with the range message and not as a
        // non-integer.
        if (error == std::errc::result_out_of_range)
            value = std::numeric_limits<std::int64_t>::max();
        else
            whole = error == std::errc() && end == last;
    } else {
        double number = 0;
        const auto [end, error] = std::from_chars(first, last, number);
        // 9.0e18 lies just below the 64-bit limit of about 9.22e18, so the cast in the last branch
        // cannot overflow. "1e2" becomes 100 there, while "2.5" differs from its truncated value 2
        // and is no integer.
        if (error == std::errc::result_out_of_range ||
            (error == std::errc() && end == last && std::fabs(number) > 9.0e18))
            value = std::numeric_limits<std::int64_t>::max();
        else if (error != std::errc() || end != last || std::trunc(number) != number)
            whole = false;
        else
            value = static_cast<std::int64_t>(number);
    }
    if (!whole) {
        failAt(path(), "expected an integer, got " + std::string(text));
        return std::nullopt;
    }
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        failAt(path(), std::string(text) + " is outside the 32-bit integer range");
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

void AnswersHandler::finishItem() {
    // Button texts are kept at full length; only menu texts have a limit.
    if (!inMenus())
        return;
    // Cutting waits for the end of the item because keys come in any order: a caption may be read
    // before the name that its warning quotes.
    MenuDefinition &menu = d_.lstMenus.back();
    fitMenuText(menu.Name, "name");
    fitMenuText(menu.Caption, "caption");
    fitMenuText(menu.Hint, "hint");
    fitMenuText(menu.ParentName, "parent");
}

// Cuts a text of the menu being read to what its field holds, with a warning when it must.
void AnswersHandler::fitMenuText(std::string &text, const char *fieldName) {
    // Only the length of the fitted text is needed; an equal length means that nothing would be
    // lost.
    const std::size_t kept = fieldText(text).size();
    if (kept == text.size())
        return;
    // The name helps find the menu; a name long enough to be cut itself is shortened.
    const std::string &name = d_.lstMenus.back().Name;
    // At most 40 bytes, cut at a whole character so that the quoted name stays valid UTF-8.
    std::string shownName(cutUtf8(name, 40));
    if (shownName.size() < name.size())
        shownName += "...";
    // A text that is too long does not stop the reading. A caption of 300 plain ASCII letters is
    // reported as 300 bytes long and cut to 255.
    warnings_.push_back("warning: " + source_ + ": menu " + itemPath() +
                        (name.empty() ? "" : " " + jsonQuoted(shownName)) + ": " + fieldName +
                        " is " + std::to_string(text.size()) + " bytes long, cut to " +
                        std::to_string(kept) + " bytes (a menu text holds at most 255)");
    // Comes last, because the warning gives the length before the cut.
    text.resize(kept);
}

} // namespace halvex
