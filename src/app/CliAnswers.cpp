#include "app/CliAnswers.h"

#include "generator/LargeBuffer.h"
#include "generator/Utf8.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// Answers parsed in place are scanned sixteen bytes at a time where the processor has SSE2.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

namespace halvex {

namespace {

// The name of the encoding the first bytes of the answers show when it is not UTF-8.
std::optional<std::string> foreignEncodingOf(std::string_view head) {
    const auto at = [&](std::size_t i) {
        return i < head.size() ? static_cast<unsigned char>(head[i]) : 0x100u;
    };
    if (at(0) == 0xFF && at(1) == 0xFE)
        return at(2) == 0 && at(3) == 0 ? "UTF-32 (little-endian)" : "UTF-16 (little-endian)";
    if (at(0) == 0xFE && at(1) == 0xFF)
        return "UTF-16 (big-endian)";
    if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF)
        return "UTF-32 (big-endian)";
    // JSON begins with an ASCII character; in UTF-16 its other byte is zero.
    if (at(0) != 0 && at(0) < 0x80 && at(1) == 0)
        return "UTF-16 (little-endian)";
    if (at(0) == 0 && at(1) != 0 && at(1) < 0x80)
        return "UTF-16 (big-endian)";
    return std::nullopt;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Bytes after the zero that ends answers parsed in place; see readAnswersFile.
constexpr std::size_t kScanSlack = 15;

// The answers as RapidJSON reads them: a chunk of the source at a time, so the input is never
// held whole. Lines and characters are counted as chunks go by, so that an error can be placed
// by line and column (in characters) although the text before it is gone. The chunk before
// the current one is kept, since an error can point a few bytes back (to the start of an
// escape or of a bad UTF-8 sequence) across the boundary.
class AnswersStream {
public:
    using Ch = char;

    AnswersStream(ByteSource &source, std::size_t cap) : source_(source), cap_(cap) {
        for (Chunk &chunk : chunks_)
            chunk.bytes.reset(new char[kChunkSize + 1]);
        load();
    }

    // RapidJSON's input stream: a zero stands for the end, as it does in a C string.
    Ch Peek() const { return *current_; }
    Ch Take() {
        const Ch c = *current_;
        if (current_ != end_ && ++current_ == end_)
            next();
        return c;
    }
    std::size_t Tell() const { return chunk().base + static_cast<std::size_t>(current_ - begin()); }
    // Only in-place parsing writes; these answers are never parsed in place.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch *) { return 0; }

    // The name of the encoding the first bytes show when it is not UTF-8.
    std::optional<std::string> foreignEncoding() const {
        return foreignEncodingOf(
            std::string_view(current_, static_cast<std::size_t>(end_ - current_)));
    }

    // Editors on some systems start UTF-8 files with a byte-order mark; JSON itself has none.
    // Lines and columns count from the character after it.
    void skipByteOrderMark() {
        if (end_ - current_ >= 3 && std::memcmp(current_, "\xEF\xBB\xBF", 3) == 0) {
            current_ += 3;
            chunk().countFrom = 3;
            if (current_ == end_)
                next();
        }
    }

    // Throws when the source failed or went over the cap; either ends the input early, so
    // whatever RapidJSON made of the rest does not matter.
    void checkSource(const std::string &sourceName) const {
        if (readFailed_)
            throw AnswersError(sourceName == "<stdin>"
                                   ? "cannot read the answers from standard input: " + reason_
                                   : "cannot read answers file " + sourceName + ": " + reason_);
        if (overCap_)
            throw AnswersError(sourceName + ": the answers are larger than " +
                               std::to_string(cap_ / (1024 * 1024)) + " MiB (" +
                               std::to_string(cap_) + " bytes), the most this program reads");
    }

    // Whether every byte was taken; a zero byte makes RapidJSON stop early.
    bool atEnd() const { return current_ == end_; }
    // Whether what RapidJSON saw at offset is a zero byte of the input, or its end.
    bool zeroByteAt(std::size_t offset) const {
        return offset == Tell() && current_ != end_ && *current_ == '\0';
    }
    bool endAt(std::size_t offset) const { return offset == Tell() && current_ == end_; }

    // "line:column" of a byte offset in the current or the previous chunk.
    std::string position(std::size_t offset) const {
        offset = std::min(offset, Tell());
        const Chunk &here = offset >= chunk().base ? chunk() : previous();
        offset = std::max(offset, here.base);
        std::size_t line = here.line, column = here.column;
        count(here.bytes.get() + here.countFrom, here.bytes.get() + (offset - here.base), line,
              column);
        return std::to_string(line) + ":" + std::to_string(column + 1);
    }

private:
    static constexpr std::size_t kChunkSize = 64 * 1024;

    struct Chunk {
        std::unique_ptr<char[]> bytes; // the chunk and a zero after it
        std::size_t size = 0;
        std::size_t base = 0;      // offset of its first byte in the input
        std::size_t countFrom = 0; // lines and columns count from this byte of it
        std::size_t line = 1;      // line and column (0-based, in characters) at countFrom
        std::size_t column = 0;
    };

    Chunk &chunk() { return chunks_[currentIndex_]; }
    const Chunk &chunk() const { return chunks_[currentIndex_]; }
    const Chunk &previous() const { return chunks_[1 - currentIndex_]; }
    const char *begin() const { return chunk().bytes.get(); }

    static void count(const char *from, const char *to, std::size_t &line, std::size_t &column) {
        if (from >= to)
            return;
        if (const auto *newline = static_cast<const char *>(
                ::memrchr(from, '\n', static_cast<std::size_t>(to - from)))) {
            line += static_cast<std::size_t>(std::count(from, newline + 1, '\n'));
            column = 0;
            from = newline + 1;
        }
        // A character is counted by its first byte; continuation bytes are 10xxxxxx.
        column += static_cast<std::size_t>(std::count_if(
            from, to, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    // Fills the current chunk as far as the source gives, so that only the last chunk is short.
    void load() {
        Chunk &c = chunk();
        c.size = 0;
        while (c.size < kChunkSize && !ended_) {
            // One byte past the cap tells "exactly the cap" from "more".
            const std::size_t allowed = cap_ + 1 - std::min(total_, cap_ + 1);
            const std::ptrdiff_t got =
                source_.read(c.bytes.get() + c.size, std::min(kChunkSize - c.size, allowed));
            if (got < 0) {
                readFailed_ = true;
                reason_ = source_.reason();
            }
            if (got <= 0) {
                ended_ = true;
                break;
            }
            total_ += static_cast<std::size_t>(got);
            if (total_ > cap_) {
                overCap_ = ended_ = true;
                break;
            }
            c.size += static_cast<std::size_t>(got);
        }
        c.bytes[c.size] = '\0';
        current_ = c.bytes.get();
        end_ = current_ + c.size;
    }

    void next() {
        // At the end the last chunk stays, so that errors at the end are placed in it.
        if (ended_)
            return;
        const Chunk &done = chunk();
        std::size_t line = done.line, column = done.column;
        count(done.bytes.get() + done.countFrom, end_, line, column);
        const std::size_t base = done.base + done.size;
        currentIndex_ = 1 - currentIndex_;
        Chunk &c = chunk();
        c.base = base;
        c.countFrom = 0;
        c.line = line;
        c.column = column;
        load();
    }

    ByteSource &source_;
    std::size_t cap_;
    Chunk chunks_[2];
    int currentIndex_ = 0;
    const char *current_ = nullptr;
    const char *end_ = nullptr;
    std::size_t total_ = 0;
    bool ended_ = false, readFailed_ = false, overCap_ = false;
    std::string reason_;
};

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
constexpr std::string_view kTopKeys[] = {"style",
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
constexpr std::string_view kButtonKeys[] = {"name", "position", "hint", "toolbar"};

enum class MenuKey { Name, Caption, Position, Hint, Parent };
constexpr std::string_view kMenuKeys[] = {"name", "caption", "position", "hint", "parent"};

template <std::size_t N>
std::optional<std::size_t> findKey(const std::string_view (&keys)[N], std::string_view key) {
    // Keys of the same length differ in their first letter, and most lengths are unique:
    // a whole comparison is made only for the key that will match.
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i].size() == key.size() && !key.empty() && keys[i][0] == key[0] && keys[i] == key)
            return i;
    }
    return std::nullopt;
}

template <std::size_t N> std::string keyList(const std::string_view (&keys)[N]) {
    std::string list;
    for (std::string_view key : keys)
        list += (list.empty() ? "" : ", ") + std::string(key);
    return list;
}

// The item being read, before it is packed: a menu's texts before they are fitted into their
// fields, or a button's. The strings are kept from item to item, so that reading a long list
// allocates nothing per item.
struct ItemDraft {
    std::string name, caption, hint, parent, toolbar;
    bool toolbarGiven = false;
    std::int32_t position = 0;

    void clear(std::int32_t defaultPosition) {
        name.clear();
        caption.clear();
        hint.clear();
        parent.clear();
        toolbar.clear();
        toolbarGiven = false;
        position = defaultPosition;
    }
};

// A button's toolbar when its answers name none, as the wizard's editor starts it.
const std::string kDefaultToolbar = ButtonDefinition{}.toolbarName;

// The SAX handler: each event lands in the description at once, checked against the one
// shape the answers may have (an object of scalars and two arrays of objects of scalars). The
// first thing out of place stops the parse, so no deeper nesting is ever walked.
class AnswersHandler {
public:
    AnswersHandler(std::string sourceName, std::vector<std::string> &warnings)
        : source_(std::move(sourceName)), warnings_(warnings) {}

    // RapidJSON's SSE2 scan of strings parsed in place takes the raw control characters
    // U+001A to U+001F for text (it tests for bytes below 0x1A, not 0x20). Answers parsed so
    // give up on any text that holds one, raw or escaped, and the careful reader decides.
    void distrustLowControls() { distrustLowControls_ = true; }

    const std::optional<std::string> &failure() const { return failure_; }
    PackedDescription take() { return std::move(d_); }

    bool StartObject() {
        switch (where_) {
        case Where::Start:
            where_ = Where::Top;
            return true;
        case Where::List:
            where_ = Where::Item;
            seenItem_.reset();
            // A button added in the wizard's editor is placed after the ones before it.
            item_.clear(inMenus() ? MenuDefinition{}.Position : static_cast<std::int32_t>(index_));
            return true;
        default:
            return wrongType("an object");
        }
    }

    bool StartArray() {
        if (where_ == Where::Top && (key_ == TopKey::Buttons || key_ == TopKey::Menus)) {
            where_ = Where::List;
            listKey_ = key_;
            index_ = 0;
            return true;
        }
        return wrongType("an array");
    }

    bool EndObject(rapidjson::SizeType) {
        if (where_ == Where::Item) {
            finishItem();
            ++index_;
            where_ = Where::List;
        } else {
            where_ = Where::Done;
        }
        return true;
    }

    bool EndArray(rapidjson::SizeType) {
        where_ = Where::Top;
        return true;
    }

    bool Key(const char *text, rapidjson::SizeType length, bool) {
        const std::string_view key(text, length);
        if (where_ == Where::Top) {
            const auto found = findKey(kTopKeys, key);
            if (!found)
                return fail("unknown key " + jsonQuoted(key) +
                            " (expected one of: " + keyList(kTopKeys) + ")");
            if (seenTop_.test(*found))
                return fail("duplicate key " + jsonQuoted(key));
            seenTop_.set(*found);
            key_ = static_cast<TopKey>(*found);
            return true;
        }
        const auto full = [&] { return jsonQuoted(itemPath() + "." + std::string(key)); };
        const auto found = inMenus() ? findKey(kMenuKeys, key) : findKey(kButtonKeys, key);
        if (!found)
            return fail("unknown key " + full() + " (expected one of: " +
                        (inMenus() ? keyList(kMenuKeys) : keyList(kButtonKeys)) + ")");
        if (seenItem_.test(*found))
            return fail("duplicate key " + full());
        seenItem_.set(*found);
        field_ = *found;
        fieldName_ = inMenus() ? kMenuKeys[*found] : kButtonKeys[*found];
        return true;
    }

    bool String(const char *text, rapidjson::SizeType length, bool) {
        const std::string_view value(text, length);
        if (where_ == Where::Top) {
            switch (key_) {
            case TopKey::Style:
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
        if (where_ != Where::Item)
            return wrongType("a string");
        if (inMenus()) {
            switch (static_cast<MenuKey>(field_)) {
            case MenuKey::Name:
                return setText(item_.name, value, false);
            case MenuKey::Caption:
                return setText(item_.caption, value, false);
            case MenuKey::Hint:
                return setText(item_.hint, value, false);
            case MenuKey::Parent:
                return setText(item_.parent, value, false);
            case MenuKey::Position:
                break;
            }
            return wrongType("a string");
        }
        switch (static_cast<ButtonKey>(field_)) {
        case ButtonKey::Name:
            return setText(item_.name, value, false);
        case ButtonKey::Hint:
            return setText(item_.hint, value, false);
        case ButtonKey::Toolbar:
            item_.toolbarGiven = true;
            return setText(item_.toolbar, value, false);
        case ButtonKey::Position:
            break;
        }
        return wrongType("a string");
    }

    bool Bool(bool value) {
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
        return wrongType("a boolean");
    }

    bool RawNumber(const char *text, rapidjson::SizeType length, bool) {
        const std::string_view number(text, length);
        if (where_ == Where::Top && key_ == TopKey::Version) {
            const std::optional<std::int32_t> version = toInt32(number);
            if (!version)
                return false;
            // The wizard's spin edit cannot go outside this range either.
            if (*version < 0 || *version > 30)
                return failAt(path(), std::string(number) + " is outside 0 to 30");
            d_.SpinEdit3 = *version;
            return true;
        }
        const bool position =
            where_ == Where::Item &&
            field_ == static_cast<std::size_t>(inMenus() ? static_cast<int>(MenuKey::Position)
                                                         : static_cast<int>(ButtonKey::Position));
        if (!position)
            return wrongType("a number");
        const std::optional<std::int32_t> value = toInt32(number);
        if (!value)
            return false;
        item_.position = *value;
        return true;
    }

    bool Null() { return wrongType("null"); }

    // Numbers arrive as text (RawNumber); these are never called but must exist.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }

private:
    enum class Where { Start, Top, List, Item, Done };

    bool inMenus() const { return listKey_ == TopKey::Menus; }

    std::string itemPath() const {
        return std::string(inMenus() ? "menus" : "buttons") + "[" + std::to_string(index_) + "]";
    }

    // The path of the value being read: "className", "menus[2]", "buttons[0].hint".
    std::string path() const {
        if (where_ == Where::Item)
            return itemPath() + "." + std::string(fieldName_);
        if (where_ == Where::List)
            return itemPath();
        return std::string(kTopKeys[static_cast<std::size_t>(key_)]);
    }

    bool fail(std::string message) {
        failure_ = source_ + ": " + std::move(message);
        return false;
    }

    bool failAt(const std::string &where, const std::string &what) {
        return fail(where + ": " + what);
    }

    bool wrongType(const char *got) {
        if (where_ == Where::Start)
            return fail(std::string("the answers must be a JSON object, got ") +
                        (std::string_view(got) == "an array" ? "an array" : "a single value"));
        std::string expected;
        if (where_ == Where::List) {
            expected = "an object";
        } else if (where_ == Where::Item) {
            const bool position = inMenus()
                                      ? field_ == static_cast<std::size_t>(MenuKey::Position)
                                      : field_ == static_cast<std::size_t>(ButtonKey::Position);
            expected = position ? "an integer" : "a string";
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
    bool checkText(std::string_view text, bool fileName) {
        // Nearly every text is plain; one pass without branches tells, before the searches.
        unsigned char suspect = 0, lowControl = 0;
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            suspect |= static_cast<unsigned char>((b == 0) | (b == 0xED));
            lowControl |= static_cast<unsigned char>(static_cast<unsigned char>(b - 0x1A) < 6);
        }
        if (lowControl && distrustLowControls_)
            return fail("a control character the in-place parse may have let through");
        if (!suspect && !fileName)
            return true;
        if (text.find('\0') != std::string_view::npos)
            return failAt(path(), "contains a zero character");
        for (std::size_t i = 0; i + 2 < text.size(); ++i) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (lead == 0xED && second >= 0xA0) {
                const unsigned codePoint = 0xD000u | ((second & 0x3Fu) << 6) |
                                           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
                return failAt(path(), "half of a UTF-16 surrogate pair (" +
                                          codePointName(codePoint) + ") without the other half");
            }
        }
        if (fileName) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                const auto b = static_cast<unsigned char>(text[i]);
                unsigned control = 0x100;
                if (b < 0x20 || b == 0x7F)
                    control = b;
                else if (b == 0xC2 && i + 1 < text.size() &&
                         static_cast<unsigned char>(text[i + 1]) <= 0x9F)
                    control = static_cast<unsigned char>(text[i + 1]);
                if (control != 0x100)
                    return failAt(path(), "contains the control character " +
                                              codePointName(control) +
                                              ", which a file name may not");
            }
        }
        return true;
    }

    static std::string codePointName(unsigned codePoint) {
        char text[16];
        std::snprintf(text, sizeof text, "U+%04X", codePoint);
        return text;
    }

    bool setText(std::string &target, std::string_view value, bool fileName) {
        if (!checkText(value, fileName))
            return false;
        target.assign(value);
        return true;
    }

    // A JSON number as a 32-bit integer: written with a fraction or an exponent it must still
    // be a whole number ("3.0", "1e2").
    std::optional<std::int32_t> toInt32(std::string_view text) {
        const char *first = text.data();
        const char *last = first + text.size();
        std::int64_t value = 0;
        if (text.find_first_of(".eE") == std::string_view::npos) {
            const auto [end, error] = std::from_chars(first, last, value);
            if (error == std::errc::result_out_of_range)
                value = std::numeric_limits<std::int64_t>::max();
            else if (error != std::errc() || end != last)
                return badNumber(text);
        } else {
            double number = 0;
            const auto [end, error] = std::from_chars(first, last, number);
            if (error == std::errc::result_out_of_range ||
                (error == std::errc() && end == last && std::fabs(number) > 9.0e18))
                value = std::numeric_limits<std::int64_t>::max();
            else if (error != std::errc() || end != last || std::trunc(number) != number)
                return badNumber(text);
            else
                value = static_cast<std::int64_t>(number);
        }
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            failAt(path(), std::string(text) + " is outside the 32-bit integer range");
            return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }

    std::optional<std::int32_t> badNumber(std::string_view text) {
        failAt(path(), "expected an integer, got " + std::string(text));
        return std::nullopt;
    }

    void finishItem() {
        if (!inMenus()) {
            d_.lstButtons.append({item_.toolbarGiven ? item_.toolbar : kDefaultToolbar, item_.name,
                                  item_.position, item_.hint});
            return;
        }
        fitMenuText(item_.name, "name");
        fitMenuText(item_.caption, "caption");
        fitMenuText(item_.hint, "hint");
        fitMenuText(item_.parent, "parent");
        d_.lstMenus.append({item_.name, item_.caption, item_.position, item_.hint, item_.parent});
    }

    // Cuts a text of the menu being read to what its field holds, with a warning when it must.
    void fitMenuText(std::string &text, const char *fieldName) {
        const std::size_t kept = fieldText(text).size();
        if (kept == text.size())
            return;
        // The name helps find the menu; a name long enough to be cut itself is shortened.
        std::string shownName(cutUtf8(item_.name, 40));
        if (shownName.size() < item_.name.size())
            shownName += "...";
        warnings_.push_back("warning: " + source_ + ": menu " + itemPath() +
                            (item_.name.empty() ? "" : " " + jsonQuoted(shownName)) + ": " +
                            fieldName + " is " + std::to_string(text.size()) +
                            " bytes long, cut to " + std::to_string(kept) +
                            " bytes (a menu text holds at most 255)");
        text.resize(kept);
    }

    std::string source_;
    std::vector<std::string> &warnings_;
    std::optional<std::string> failure_;
    bool distrustLowControls_ = false;
    PackedDescription d_;

    Where where_ = Where::Start;
    TopKey key_ = TopKey::Style;
    TopKey listKey_ = TopKey::Buttons;
    std::size_t field_ = 0;
    std::string_view fieldName_;
    std::size_t index_ = 0;
    std::bitset<std::size(kTopKeys)> seenTop_;
    std::bitset<8> seenItem_;
    ItemDraft item_;
};

// What RapidJSON's error codes mean, in the words of these messages.
std::string describeSyntaxError(rapidjson::ParseErrorCode code, const AnswersStream &stream,
                                std::size_t offset) {
    using namespace rapidjson;
    if (stream.zeroByteAt(offset))
        return "a zero byte";
    std::string what;
    switch (code) {
    case kParseErrorDocumentEmpty:
        return "no answers, the input is empty";
    case kParseErrorDocumentRootNotSingular:
        return "more after the end of the answers";
    case kParseErrorValueInvalid:
        what = "not a JSON value";
        break;
    case kParseErrorObjectMissName:
        what = "expected a key in double quotes";
        break;
    case kParseErrorObjectMissColon:
        what = "expected ':' after a key";
        break;
    case kParseErrorObjectMissCommaOrCurlyBracket:
        what = "expected ',' or '}' after a value";
        break;
    case kParseErrorArrayMissCommaOrSquareBracket:
        what = "expected ',' or ']' after a value";
        break;
    case kParseErrorStringUnicodeEscapeInvalidHex:
        what = "a \\u escape needs four hexadecimal digits";
        break;
    case kParseErrorStringUnicodeSurrogateInvalid:
        what = "half of a UTF-16 surrogate pair without the other half";
        break;
    case kParseErrorStringEscapeInvalid:
        if (const unsigned char c = static_cast<unsigned char>(stream.Peek());
            stream.Tell() == offset && c > 0 && c < 0x20) {
            char text[80];
            std::snprintf(text, sizeof text,
                          "control character U+%04X inside a string (write it as \\u%04X)", c, c);
            return text;
        }
        what = "unknown escape after a backslash";
        break;
    case kParseErrorStringMissQuotationMark:
        what = "a string without its closing quote";
        break;
    case kParseErrorStringInvalidEncoding:
        what = "bytes that are not UTF-8";
        break;
    case kParseErrorNumberTooBig:
        what = "a number too large";
        break;
    case kParseErrorNumberMissFraction:
        what = "expected digits after the decimal point";
        break;
    case kParseErrorNumberMissExponent:
        what = "expected digits in the exponent";
        break;
    default:
        what = "not JSON";
        break;
    }
    if (stream.endAt(offset))
        what += ", found the end of the answers";
    return what;
}

} // namespace

PackedDescription readAnswers(ByteSource &source, const std::string &sourceName,
                              std::vector<std::string> &warnings, std::size_t cap) {
    AnswersStream stream(source, cap);
    stream.checkSource(sourceName);
    if (const std::optional<std::string> encoding = stream.foreignEncoding())
        throw AnswersError(sourceName + ": the answers are " + *encoding +
                           ", not UTF-8; save them as UTF-8");
    stream.skipByteOrderMark();

    std::vector<std::string> found;
    AnswersHandler handler(sourceName, found);
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag |
                                rapidjson::kParseIterativeFlag |
                                rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, handler);
    stream.checkSource(sourceName);
    if (result.IsError()) {
        if (result.Code() == rapidjson::kParseErrorTermination && handler.failure())
            throw AnswersError(*handler.failure());
        throw AnswersError(
            sourceName + ":" + stream.position(result.Offset()) +
            ": malformed JSON: " + describeSyntaxError(result.Code(), stream, result.Offset()));
    }
    // RapidJSON takes a zero byte for the end of the input; anything after it is refused.
    if (!stream.atEnd())
        throw AnswersError(sourceName + ":" + stream.position(stream.Tell()) +
                           ": malformed JSON: a zero byte after the end of the answers");
    warnings.insert(warnings.end(), found.begin(), found.end());
    return handler.take();
}

std::optional<PackedDescription> parseAnswersInPlace(char *bytes, std::size_t size,
                                                     const std::string &sourceName,
                                                     std::vector<std::string> &warnings) {
    std::string_view text(bytes, size);
    if (foreignEncodingOf(text) || !isValidUtf8(text))
        return std::nullopt;
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());

    std::vector<std::string> found;
    AnswersHandler handler(sourceName, found);
    handler.distrustLowControls();
    rapidjson::Reader reader;
    // The bytes are UTF-8 already, so the parser need not check each one. The handler refuses
    // anything nested deeper than the answers' shape before the parser descends, so the
    // recursive parser (the faster one) never goes deep.
    rapidjson::InsituStringStream stream(const_cast<char *>(text.data()));
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, handler);
    // Anything wrong, a zero byte within the answers included, is left to the careful reader.
    if (result.IsError() || stream.Tell() != text.size())
        return std::nullopt;
    warnings.insert(warnings.end(), found.begin(), found.end());
    return handler.take();
}

PackedDescription readAnswersFile(int fd, const std::string &sourceName,
                                  std::vector<std::string> &warnings, std::size_t cap) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::size_t>(st.st_size) <= cap) {
        const auto size = static_cast<std::size_t>(st.st_size);
        // The answers, a zero to end them, and room for RapidJSON's SSE2 scans, which read
        // in aligned sixteen-byte steps and so up to fifteen bytes past the zero.
        LargeBuffer bytes(size + 1 + kScanSlack);
        std::size_t got = 0;
        bool whole = true;
        // One byte more than the size tells a file that grew since.
        while (whole && got <= size) {
            const ssize_t n = ::read(fd, bytes.data() + got, size + 1 - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                whole = n == 0 && got == size;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (whole && got == size) {
            std::memset(bytes.data() + size, 0, 1 + kScanSlack);
            if (auto d = parseAnswersInPlace(bytes.data(), size, sourceName, warnings))
                return std::move(*d);
        }
        // Whatever went wrong is reported as the careful reader finds it, from the start.
        if (::lseek(fd, 0, SEEK_SET) != 0)
            throw AnswersError("cannot read answers file " + sourceName + ": " +
                               std::strerror(errno));
    }
    FdSource source(fd);
    return readAnswers(source, sourceName, warnings, cap);
}

PluginDescription parseAnswers(std::string_view json, const std::string &sourceName,
                               std::vector<std::string> &warnings) {
    MemorySource source(json);
    return unpacked(readAnswers(source, sourceName, warnings));
}

std::string jsonQuoted(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        // The C0 and C1 controls and DEL: a terminal would act on them.
        unsigned control = 0x100;
        if (c < 0x20 || c == 0x7F)
            control = c;
        else if (c == 0xC2 && i + 1 < text.size() &&
                 static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            control = static_cast<unsigned char>(text[++i]);
        if (control != 0x100) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", control);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

namespace {

// Objects are written by hand so that the keys stand in the order of the wizard's pages.
using Member = std::pair<const char *, std::string>;

std::string jsonObject(const std::vector<Member> &members, const std::string &indent) {
    std::string out = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out += indent + "  \"" + members[i].first + "\": " + members[i].second;
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    return out + indent + "}";
}

std::string jsonArray(const std::vector<std::string> &items) {
    if (items.empty())
        return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += "    " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return out + "  ]";
}

std::string boolText(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::string answersJson(const PluginDescription &d) {
    std::vector<std::string> buttons;
    for (const ButtonDefinition &b : d.lstButtons)
        buttons.push_back(jsonObject({{"name", jsonQuoted(b.Name)},
                                      {"position", std::to_string(b.Position)},
                                      {"hint", jsonQuoted(b.Hint)},
                                      {"toolbar", jsonQuoted(b.toolbarName)}},
                                     "    "));
    std::vector<std::string> menus;
    for (const MenuDefinition &m : d.lstMenus)
        menus.push_back(jsonObject({{"name", jsonQuoted(m.Name)},
                                    {"caption", jsonQuoted(m.Caption)},
                                    {"position", std::to_string(m.Position)},
                                    {"hint", jsonQuoted(m.Hint)},
                                    {"parent", jsonQuoted(m.ParentName)}},
                                   "    "));
    return jsonObject({{"style", d.isInteractive() ? "\"interactive\"" : "\"simple\""},
                       {"buttons", jsonArray(buttons)},
                       {"menus", jsonArray(menus)},
                       {"sharedUnit", jsonQuoted(d.edtSharedUnit)},
                       {"createShared", boolText(d.cbCreateShare)},
                       {"sharedClientClass", jsonQuoted(d.edtSharedClientClass)},
                       {"sharedServerClass", jsonQuoted(d.edtSharedServer)},
                       {"supportsName", boolText(d.cgbName)},
                       {"pluginName", jsonQuoted(d.edtPluginName)},
                       {"supportsVersion", boolText(d.cgbVersion)},
                       {"version", std::to_string(d.SpinEdit3)},
                       {"className", jsonQuoted(d.edtClassName)},
                       {"unitFile", jsonQuoted(d.edtFileName)},
                       {"projectFile", jsonQuoted(d.edtProjName)}},
                      "") +
           "\n";
}

} // namespace halvex
