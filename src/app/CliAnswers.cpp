#include "app/CliAnswers.h"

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
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>
#include <simdjson.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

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
        if (from == nullptr || from >= to)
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

// Whether two texts of the same size, four to eight bytes long, are equal: two loads of four
// bytes each, overlapping as the size needs, instead of a call to compare.
bool sameShortText(const char *a, const char *b, std::size_t size) {
    std::uint32_t a0, a1, b0, b1;
    std::memcpy(&a0, a, 4);
    std::memcpy(&b0, b, 4);
    std::memcpy(&a1, a + size - 4, 4);
    std::memcpy(&b1, b + size - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

template <std::size_t N>
std::optional<std::size_t> findKey(const std::string_view (&keys)[N], std::string_view key) {
    // Keys of the same length differ in their first letter, and most lengths are unique:
    // a whole comparison is made only for the key that will match. The keys of the items,
    // read a million times in large answers, are short enough for sameShortText.
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i].size() != key.size() || key.empty() || keys[i][0] != key[0])
            continue;
        if (key.size() >= 4 && key.size() <= 8
                ? sameShortText(keys[i].data(), key.data(), key.size())
                : keys[i] == key)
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

// A text of the item being read: a view of the parser's own copy where that lasts as long as
// the item, else a copy of its own. The copies are kept from item to item, so that reading a
// long list allocates nothing per item.
struct ItemText {
    std::string_view text;
    std::string copy;

    void set(std::string_view value, bool lasts) {
        if (lasts) {
            text = value;
        } else {
            copy.assign(value);
            text = copy;
        }
    }
};

// The item being read, before it is packed: a menu's texts before they are fitted into their
// fields, or a button's.
struct ItemDraft {
    ItemText name, caption, hint, parent, toolbar;
    bool toolbarGiven = false;
    bool positionGiven = false;
    std::int32_t position = 0;

    void clear(std::int32_t defaultPosition) {
        for (ItemText *text : {&name, &caption, &hint, &parent, &toolbar})
            text->text = {};
        toolbarGiven = positionGiven = false;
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

    // For a parser that has refused every text with bytes that are not UTF-8, a lone surrogate
    // or a zero (escaped too), and whose texts last until the item has ended: the texts then
    // need only the file names' check, and are not copied.
    void trustTexts() { trustTexts_ = true; }

    // Starts the handler inside a list, for the later part of answers read in two: its items
    // are counted from zero, since how many came before is not known yet.
    void startInList(TopKey list) {
        where_ = Where::List;
        key_ = listKey_ = list;
        index_ = 0;
    }
    // The list the handler is between items of, if it is.
    std::optional<TopKey> listBetweenItems() const {
        return betweenItems() ? std::optional<TopKey>(listKey_) : std::nullopt;
    }
    // Whether an item took the place it has in its list for its position: a later part's item
    // cannot, not knowing the place.
    bool positionFromPlace() const { return positionFromPlace_; }

    // Takes in the later part of the answers, which another handler read after this one's
    // last item: the rest of the list this one is in, and what came after it. False when the
    // two parts gave a key both.
    bool join(AnswersHandler &later) {
        if ((seenTop_ & later.seenTop_).any())
            return false;
        PackedDescription &rest = later.d_;
        if (listKey_ == TopKey::Menus)
            d_.lstMenus.append(std::move(rest.lstMenus));
        else
            d_.lstButtons.append(std::move(rest.lstButtons));
        for (std::size_t i = 0; i < std::size(kTopKeys); ++i) {
            if (later.seenTop_.test(i))
                take(static_cast<TopKey>(i), rest);
        }
        seenTop_ |= later.seenTop_;
        where_ = later.where_;
        return true;
    }

    const std::optional<std::string> &failure() const { return failure_; }
    // Whether the last item of a list has just ended, with nothing wrong so far: where answers
    // read a chunk at a time may be cut.
    bool betweenItems() const { return where_ == Where::List && !failure_; }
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
        if (!expectsNumber())
            return wrongType("a number");
        const std::optional<std::int32_t> value = toInt32(number);
        return value && setNumber(*value, number);
    }

    // A number its parser has read already, with its text.
    bool Integer(std::int64_t value, std::string_view text) {
        if (!expectsNumber())
            return wrongType("a number");
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return failAt(path(), std::string(text) + " is outside the 32-bit integer range");
        return setNumber(static_cast<std::int32_t>(value), text);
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
        if (trustTexts_ && !fileName)
            return true;
        // Nearly every text is plain; one pass without branches tells, before the searches.
        unsigned char suspect = 0;
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            suspect |= static_cast<unsigned char>((b == 0) | (b == 0xED));
        }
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

    bool setText(ItemText &target, std::string_view value, bool fileName) {
        if (!checkText(value, fileName))
            return false;
        target.set(value, trustTexts_);
        return true;
    }

    // Whether a number is what the value being read may be: the version or a position.
    bool expectsNumber() const {
        if (where_ == Where::Top)
            return key_ == TopKey::Version;
        return where_ == Where::Item &&
               field_ == static_cast<std::size_t>(inMenus()
                                                      ? static_cast<int>(MenuKey::Position)
                                                      : static_cast<int>(ButtonKey::Position));
    }

    bool setNumber(std::int32_t value, std::string_view text) {
        if (where_ == Where::Top) {
            // The wizard's spin edit cannot go outside this range either.
            if (value < 0 || value > 30)
                return failAt(path(), std::string(text) + " is outside 0 to 30");
            d_.SpinEdit3 = value;
            return true;
        }
        item_.position = value;
        item_.positionGiven = true;
        return true;
    }

    // A JSON number as a 32-bit integer: written with a fraction or an exponent it must still
    // be a whole number ("3.0", "1e2").
    std::optional<std::int32_t> toInt32(std::string_view text) {
        const char *first = text.data();
        const char *last = first + text.size();
        std::int64_t value = 0;
        const bool plain = std::none_of(text.begin(), text.end(),
                                        [](char c) { return c == '.' || c == 'e' || c == 'E'; });
        if (plain) {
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

    // The value of a top-level key from another description.
    void take(TopKey key, PackedDescription &from) {
        switch (key) {
        case TopKey::Style:
            d_.style = from.style;
            break;
        case TopKey::Buttons:
            d_.lstButtons = std::move(from.lstButtons);
            break;
        case TopKey::Menus:
            d_.lstMenus = std::move(from.lstMenus);
            break;
        case TopKey::SharedUnit:
            d_.edtSharedUnit = from.edtSharedUnit;
            break;
        case TopKey::CreateShared:
            d_.cbCreateShare = from.cbCreateShare;
            break;
        case TopKey::SharedClientClass:
            d_.edtSharedClientClass = from.edtSharedClientClass;
            break;
        case TopKey::SharedServerClass:
            d_.edtSharedServer = from.edtSharedServer;
            break;
        case TopKey::SupportsName:
            d_.cgbName = from.cgbName;
            break;
        case TopKey::PluginName:
            d_.edtPluginName = from.edtPluginName;
            break;
        case TopKey::SupportsVersion:
            d_.cgbVersion = from.cgbVersion;
            break;
        case TopKey::Version:
            d_.SpinEdit3 = from.SpinEdit3;
            break;
        case TopKey::ClassName:
            d_.edtClassName = from.edtClassName;
            break;
        case TopKey::UnitFile:
            d_.edtFileName = from.edtFileName;
            break;
        case TopKey::ProjectFile:
            d_.edtProjName = from.edtProjName;
            break;
        }
    }

    void finishItem() {
        if (!inMenus()) {
            positionFromPlace_ = positionFromPlace_ || !item_.positionGiven;
            d_.lstButtons.append({item_.toolbarGiven ? item_.toolbar.text : kDefaultToolbar,
                                  item_.name.text, item_.position, item_.hint.text});
            return;
        }
        fitMenuText(item_.name, "name");
        fitMenuText(item_.caption, "caption");
        fitMenuText(item_.hint, "hint");
        fitMenuText(item_.parent, "parent");
        d_.lstMenus.append({item_.name.text, item_.caption.text, item_.position, item_.hint.text,
                            item_.parent.text});
    }

    // Cuts a text of the menu being read to what its field holds, with a warning when it must.
    void fitMenuText(ItemText &item, const char *fieldName) {
        const std::string_view text = item.text;
        const std::size_t kept = fieldText(text).size();
        if (kept == text.size())
            return;
        // The name helps find the menu; a name long enough to be cut itself is shortened.
        const std::string_view name = item_.name.text;
        std::string shownName(cutUtf8(name, 40));
        if (shownName.size() < name.size())
            shownName += "...";
        warnings_.push_back("warning: " + source_ + ": menu " + itemPath() +
                            (name.empty() ? "" : " " + jsonQuoted(shownName)) + ": " + fieldName +
                            " is " + std::to_string(text.size()) + " bytes long, cut to " +
                            std::to_string(kept) + " bytes (a menu text holds at most 255)");
        item.text = text.substr(0, kept);
    }

    std::string source_;
    std::vector<std::string> &warnings_;
    std::optional<std::string> failure_;
    bool trustTexts_ = false;
    bool positionFromPlace_ = false;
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

// A JSON number the answers may hold in the fast reading, read: a plain integer of at most 18
// digits, as the wizard writes them. Anything else (a fraction, an exponent) is left to the
// careful reader, whose parser decides what is a number.
std::optional<std::int64_t> plainInteger(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where answers may be cut between two items of a list: the comma of "}" "," "{" when `brace`
// is that "{", blanks allowed around the comma. The item must open with a key where its start
// is in `bytes`: "},{" inside a text is seldom followed by a quote (and should it be, the parser
// finds the string left open).
std::optional<std::size_t> cutBefore(std::string_view bytes, std::size_t brace) {
    std::size_t i = brace;
    while (i > 0 && blank(bytes[i - 1]))
        --i;
    if (i == 0 || bytes[i - 1] != ',')
        return std::nullopt;
    const std::size_t comma = --i;
    while (i > 0 && blank(bytes[i - 1]))
        --i;
    if (i == 0 || bytes[i - 1] != '}')
        return std::nullopt;
    std::size_t key = brace + 1;
    while (key < bytes.size() && blank(bytes[key]))
        ++key;
    if (key < bytes.size() && bytes[key] != '"')
        return std::nullopt;
    return comma;
}

// The last cut in the bytes before `end`.
std::optional<std::size_t> lastCut(std::string_view bytes, std::size_t end) {
    while (const auto *brace = static_cast<const char *>(::memrchr(bytes.data(), '{', end))) {
        end = static_cast<std::size_t>(brace - bytes.data());
        if (const std::optional<std::size_t> comma = cutBefore(bytes, end))
            return comma;
    }
    return std::nullopt;
}

// A part of an open file, read without moving its offset: from a place, up to a limit that
// can be lifted.
class FileRange : public ByteSource {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    FileRange(int fd, std::size_t from, std::size_t limit) : fd_(fd), at_(from), limit_(limit) {}

    std::ptrdiff_t read(char *buffer, std::size_t size) override {
        size = std::min(size, limit_ - at_);
        if (size == 0)
            return 0;
        for (;;) {
            const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(at_));
            if (got >= 0) {
                at_ += static_cast<std::size_t>(got);
                return got;
            }
            if (errno != EINTR) {
                error_ = errno;
                return -1;
            }
        }
    }
    std::string reason() const override { return std::strerror(error_); }

    bool atLimit() const { return at_ == limit_; }
    // Reads on past the limit, after skipping `skip` bytes.
    void lift(std::size_t skip) {
        at_ += skip;
        limit_ = kNoLimit;
    }

private:
    int fd_;
    std::size_t at_;
    std::size_t limit_;
    int error_ = 0;
};

// The fast reading: answers a chunk at a time through simdjson. A chunk is cut between two
// items of a list ("}" "," "{", blanks allowed) and read as a document of its own: one that
// goes on from the chunk before starts with {"":[ and one that the next chunk goes on ends
// with ]}; the walk leaves those out of what the handler sees, so the handler reads the whole
// answers as one. A cut inside a string (a text holding "},{") leaves that string open, which
// the parser finds before anything of the chunk reaches the handler, and an earlier cut is
// tried. The reading declines on anything it does not take for certain: the careful reader
// then reads the answers again, from the start, and says what is wrong.
class FastAnswers {
public:
    enum class Outcome { Read, Stopped, Declined };

    // `range`, when given, is the source itself, read up to a limit (see read()). `inList`
    // starts the reading inside a list, as the later part of answers read in two.
    FastAnswers(ByteSource &source, std::size_t cap, std::size_t chunkSize, AnswersHandler &handler,
                FileRange *range = nullptr, bool inList = false)
        : source_(source), range_(range), cap_(cap),
          chunkSize_(std::max<std::size_t>(chunkSize, 1)), handler_(handler), first_(!inList),
          headChecked_(inList) {
        // Small to start with: most answers are a few kilobytes.
        grow(std::min<std::size_t>(chunkSize_, 4096));
    }

    // Reads on from where it is: to the end of the answers, or, where the source has a limit,
    // up to it when it falls between two items (Stopped; readPastLimit() then goes on).
    Outcome read() {
        for (;;) {
            if (!fill())
                return Outcome::Declined;
            if (!headChecked_) {
                headChecked_ = true;
                const std::string_view head(data(), have_);
                if (foreignEncodingOf(head))
                    return Outcome::Declined;
                if (head.starts_with(kByteOrderMark)) {
                    std::memmove(data(), data() + kByteOrderMark.size(),
                                 have_ - kByteOrderMark.size());
                    have_ -= kByteOrderMark.size();
                }
            }
            // simdjson refuses the other texts the handler would, but lets an escaped zero through.
            if (escapedZero(std::string_view(data(), have_)))
                return Outcome::Declined;
            if (ended_)
                return walk(have_, !first_, false) == Walk::Read ? Outcome::Read
                                                                 : Outcome::Declined;
            if (atLimit_) {
                const Walk walked = walk(have_, !first_, true);
                if (walked == Walk::Declined)
                    return Outcome::Declined;
                if (walked == Walk::Read) {
                    have_ = 0;
                    wanted_ = chunkSize_;
                    first_ = false;
                    return Outcome::Stopped;
                }
                // The limit was inside a string: read on past it.
                atLimit_ = false;
                range_->lift(0);
                continue;
            }
            // The last cut that is not inside a string: the parser finds a string left open
            // before the walk begins, so another cut can still be tried. A few are: each try
            // parses the chunk again, and texts full of "},{" are left to the careful reader.
            Walk walked = Walk::Unclosed;
            std::size_t comma = have_;
            for (int tries = 0; walked == Walk::Unclosed; ++tries) {
                const std::optional<std::size_t> cut = lastCut({data(), have_}, comma);
                if (!cut)
                    break;
                if (tries == kCutTries)
                    return Outcome::Declined;
                comma = *cut;
                walked = walk(comma, !first_, true);
            }
            if (walked == Walk::Declined)
                return Outcome::Declined;
            if (walked == Walk::Unclosed) {
                // No item ends in this chunk: read on into a larger one.
                wanted_ = 2 * dataRoom();
                continue;
            }
            // What follows the comma opens the next chunk.
            const std::size_t next = comma + 1;
            std::memmove(data(), data() + next, have_ - next);
            have_ -= next;
            wanted_ = chunkSize_;
            first_ = false;
        }
    }

    // For answers known to be large: the chunk's room and the parser's taken at once, instead
    // of grown to them (all memory grown into is memory touched for the first time, which is
    // dear on some machines).
    void expectLarge() {
        if (dataRoom() < chunkSize_)
            grow(chunkSize_);
        if (parser_.allocate(kPrefix.size() + chunkSize_ + kSuffix.size()) != simdjson::SUCCESS)
            return; // the parser takes its room when it parses, as it does unasked
    }

    // After read() stopped at the limit: lifts it, the comma there left out.
    void readPastLimit() {
        atLimit_ = false;
        range_->lift(1);
    }

private:
    enum class Walk { Read, Unclosed, Declined };

    static constexpr int kCutTries = 8;
    static constexpr std::string_view kPrefix = "{\"\":[";
    static constexpr std::string_view kSuffix = "]}";

    char *data() { return bytes_.get() + kPrefix.size(); }
    std::size_t dataRoom() const { return room_ - kPrefix.size() - simdjson::SIMDJSON_PADDING; }

    void grow(std::size_t dataSize) {
        const std::size_t room = kPrefix.size() + dataSize + simdjson::SIMDJSON_PADDING;
        // Zeroed, so that the parser's padding holds nothing unset.
        std::unique_ptr<char[]> bytes(new char[room]());
        if (bytes_)
            std::memcpy(bytes.get() + kPrefix.size(), data(), have_);
        bytes_ = std::move(bytes);
        room_ = room;
    }

    // Reads until the chunk holds wanted_ bytes, the answers end or the source's limit comes.
    bool fill() {
        while (!ended_ && !atLimit_ && have_ < wanted_) {
            if (have_ == dataRoom())
                grow(2 * dataRoom());
            const std::ptrdiff_t got = source_.read(data() + have_, dataRoom() - have_);
            if (got < 0)
                return false;
            if (got == 0) {
                if (range_ && range_->atLimit()) {
                    atLimit_ = true;
                    break;
                }
                ended_ = true;
            }
            have_ += static_cast<std::size_t>(got);
            total_ += static_cast<std::size_t>(got);
            if (total_ > cap_)
                return false;
        }
        return true;
    }

    // Whether the bytes hold \u0000 (or may: an escaped backslash before "u0000" counts too).
    static bool escapedZero(std::string_view bytes) {
        for (std::size_t at = bytes.find('\\'); at != std::string_view::npos;
             at = bytes.find('\\', at + 1)) {
            if (bytes.substr(at + 1, 5) == "u0000")
                return true;
        }
        return false;
    }

    // Reads the chunk's first `size` bytes as a document, with its prefix and suffix.
    Walk walk(std::size_t size, bool resumed, bool continued) {
        char *start = data();
        std::size_t length = size;
        if (resumed) {
            start -= kPrefix.size();
            std::memcpy(start, kPrefix.data(), kPrefix.size());
            length += kPrefix.size();
        }
        // The suffix takes the place of the comma and the byte after it, which the next chunk
        // needs back.
        char kept[2] = {};
        if (continued) {
            std::memcpy(kept, data() + size, kSuffix.size());
            std::memcpy(data() + size, kSuffix.data(), kSuffix.size());
            length += kSuffix.size();
        }
        const Walk walked = walkDocument(
            simdjson::padded_string_view(start, length, room_ - (start - bytes_.get())), resumed,
            continued);
        if (continued)
            std::memcpy(data() + size, kept, kSuffix.size());
        return walked;
    }

    Walk walkDocument(simdjson::padded_string_view json, bool resumed, bool continued) {
        simdjson::ondemand::document document;
        if (const simdjson::error_code error = parser_.iterate(json).get(document))
            return error == simdjson::UNCLOSED_STRING ? Walk::Unclosed : Walk::Declined;
        return walkRoot(document, resumed, continued) ? Walk::Read : Walk::Declined;
    }

    bool walkRoot(simdjson::ondemand::document &document, bool resumed, bool continued) {
        simdjson::ondemand::object root;
        if (document.get_object().get(root))
            return false;
        if (!resumed && !handler_.StartObject())
            return false;
        bool first = true, listOpen = false;
        for (auto member : root) {
            std::string_view key;
            simdjson::ondemand::value value;
            if (member.unescaped_key().get(key) || member.value().get(value))
                return false;
            // A list ends when the next key comes, or with the answers.
            if (listOpen && !handler_.EndArray(0))
                return false;
            listOpen = false;
            if (resumed && first) {
                // The list the chunk before was in.
                if (!walkItems(value))
                    return false;
                listOpen = true;
            } else {
                if (!handler_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()), false))
                    return false;
                simdjson::ondemand::json_type type;
                if (value.type().get(type))
                    return false;
                if (type == simdjson::ondemand::json_type::array) {
                    if (!handler_.StartArray() || !walkItems(value))
                        return false;
                    listOpen = true;
                } else if (!walkScalar(value, type)) {
                    return false;
                }
            }
            first = false;
        }
        // Nothing may follow the document.
        if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
            return false;
        if (continued)
            return listOpen && handler_.betweenItems();
        if (listOpen && !handler_.EndArray(0))
            return false;
        return handler_.EndObject(0);
    }

    bool walkItems(simdjson::ondemand::value list) {
        simdjson::ondemand::array items;
        if (list.get_array().get(items))
            return false;
        for (auto element : items) {
            simdjson::ondemand::object item;
            if (element.get_object().get(item) || !handler_.StartObject())
                return false;
            for (auto member : item) {
                std::string_view key;
                simdjson::ondemand::value value;
                simdjson::ondemand::json_type type;
                if (member.unescaped_key().get(key) ||
                    !handler_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()),
                                  false) ||
                    member.value().get(value) || value.type().get(type) || !walkScalar(value, type))
                    return false;
            }
            if (!handler_.EndObject(0))
                return false;
        }
        return true;
    }

    bool walkScalar(simdjson::ondemand::value value, simdjson::ondemand::json_type type) {
        switch (type) {
        case simdjson::ondemand::json_type::string: {
            std::string_view text;
            return !value.get_string().get(text) &&
                   handler_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()),
                                   false);
        }
        case simdjson::ondemand::json_type::number: {
            std::string_view text = value.raw_json_token();
            while (!text.empty() && blank(text.back()))
                text.remove_suffix(1);
            const std::optional<std::int64_t> number = plainInteger(text);
            return number && handler_.Integer(*number, text);
        }
        case simdjson::ondemand::json_type::boolean: {
            bool flag = false;
            return !value.get_bool().get(flag) && handler_.Bool(flag);
        }
        default:
            return false; // null, or deeper than the answers go: the careful reader says so
        }
    }

    ByteSource &source_;
    FileRange *range_;
    std::size_t cap_;
    std::size_t chunkSize_;
    AnswersHandler &handler_;
    bool first_;       // no chunk has been read yet
    bool headChecked_; // the start of the answers has been looked at
    bool atLimit_ = false;
    simdjson::ondemand::parser parser_;
    std::unique_ptr<char[]> bytes_; // the prefix's room, the chunk, the parser's padding
    std::size_t room_ = 0;
    std::size_t have_ = 0; // bytes of the chunk read
    std::size_t wanted_ = chunkSize_;
    std::size_t total_ = 0; // bytes read in all
    bool ended_ = false;
};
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

std::optional<PackedDescription> readAnswersFast(ByteSource &source, const std::string &sourceName,
                                                 std::vector<std::string> &warnings,
                                                 std::size_t cap, std::size_t chunkSize) {
    std::vector<std::string> found;
    AnswersHandler handler(sourceName, found);
    handler.trustTexts();
    FastAnswers answers(source, cap, chunkSize, handler);
    if (answers.read() != FastAnswers::Outcome::Read)
        return std::nullopt;
    warnings.insert(warnings.end(), found.begin(), found.end());
    return handler.take();
}

namespace {

// Where large answers are cut in two: after the first item that ends past the middle, found
// in a window of the file there. Also which list that item seems to be in, by its keys.
struct Middle {
    std::size_t comma;
    TopKey list;
};

std::optional<Middle> middleOf(int fd, std::size_t size) {
    constexpr std::size_t kWindow = 64 * 1024;
    std::string window(std::min(kWindow, size - size / 2), '\0');
    const ssize_t got = ::pread(fd, window.data(), window.size(), static_cast<off_t>(size / 2));
    if (got <= 0)
        return std::nullopt;
    window.resize(static_cast<std::size_t>(got));
    for (std::size_t at = window.find('{'); at != std::string::npos;
         at = window.find('{', at + 1)) {
        const std::optional<std::size_t> cut = cutBefore(window, at);
        if (!cut)
            continue;
        const std::size_t comma = *cut;
        // A button names its toolbar, a menu its caption or parent; the first of these keys
        // after the cut tells. The guess is checked when the parts are joined.
        const std::string_view after = std::string_view(window).substr(comma);
        const std::size_t toolbar = after.find("\"toolbar\"");
        const std::size_t menu = std::min(after.find("\"caption\""), after.find("\"parent\""));
        return Middle{size / 2 + comma, toolbar < menu ? TopKey::Buttons : TopKey::Menus};
    }
    return std::nullopt;
}

// Large answers in two parts at once, on two threads: the later part from the first item past
// the middle, the earlier one up to there. The later part's handler does not know where in its
// list it starts; its items join the earlier part's when the earlier part stopped between
// items of the list it guessed and nothing in it needed the place (a button's default position,
// a warning that names the item). Otherwise the earlier part's reading simply goes on.
std::optional<PackedDescription> readFileInTwo(int fd, std::size_t size,
                                               const std::string &sourceName,
                                               std::vector<std::string> &warnings, std::size_t cap,
                                               bool &joined) {
    const std::optional<Middle> middle = middleOf(fd, size);
    if (!middle) {
        FileRange whole(fd, 0, FileRange::kNoLimit);
        return readAnswersFast(whole, sourceName, warnings, cap);
    }
    std::vector<std::string> found, foundLater;
    AnswersHandler handler(sourceName, found), later(sourceName, foundLater);
    handler.trustTexts();
    later.trustTexts();
    later.startInList(middle->list);
    bool laterRead = false;
    std::optional<FastAnswers::Outcome> outcome;
    {
        // Without a second thread (the system may refuse one), the first reads on alone.
        std::jthread laterPart;
        try {
            laterPart = std::jthread([&] {
                try {
                    FileRange rest(fd, middle->comma + 1, FileRange::kNoLimit);
                    FastAnswers answers(rest, cap - std::min(cap, middle->comma + 1),
                                        kFastChunkSize, later, nullptr, true);
                    answers.expectLarge();
                    laterRead = answers.read() == FastAnswers::Outcome::Read &&
                                foundLater.empty() && !later.positionFromPlace();
                } catch (const std::exception &) {
                    laterRead = false; // the earlier part's reading goes on alone
                }
            });
        } catch (const std::system_error &) {
            laterRead = false;
        }
        FileRange first(fd, 0, middle->comma);
        FastAnswers answers(first, cap, kFastChunkSize, handler, &first);
        answers.expectLarge();
        outcome = answers.read();
        if (laterPart.joinable())
            laterPart.join();
        if (outcome == FastAnswers::Outcome::Stopped) {
            if (laterRead && handler.listBetweenItems() == middle->list && handler.join(later)) {
                outcome = FastAnswers::Outcome::Read;
                joined = true;
            } else {
                answers.readPastLimit();
                outcome = answers.read();
            }
        }
    }
    if (outcome != FastAnswers::Outcome::Read)
        return std::nullopt;
    warnings.insert(warnings.end(), found.begin(), found.end());
    return handler.take();
}

} // namespace

PackedDescription readAnswersFile(int fd, const std::string &sourceName,
                                  std::vector<std::string> &warnings, std::size_t cap,
                                  std::size_t twoPartsFrom, bool *joined) {
    bool joinedParts = false;
    if (joined)
        *joined = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::size_t>(st.st_size);
        std::optional<PackedDescription> d;
        if (size >= std::max<std::size_t>(twoPartsFrom, 2) && size <= cap) {
            d = readFileInTwo(fd, size, sourceName, warnings, cap, joinedParts);
        } else {
            FileRange whole(fd, 0, FileRange::kNoLimit);
            d = readAnswersFast(whole, sourceName, warnings, cap);
        }
        if (d) {
            if (joined)
                *joined = joinedParts;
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
