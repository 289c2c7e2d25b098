#pragma once

#include "generator/PackedDescription.h"
#include "generator/PluginDescription.h"
#include "generator/StringTable.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace halvex {

// Derived names. The file-name part is everything after the last '/', '\' or ':'.
std::string_view fileNamePart(std::string_view fileName);
// The unit or project name: the file-name part less its last four characters, taken to be
// the extension without looking. Here and below a character is a whole UTF-8 sequence.
std::string moduleName(std::string_view fileName);
// The class name without its first character: "TNewPlugin" gives "NewPlugin".
std::string instanceVariableName(std::string_view className);
// The server class name without its first character.
std::string serverStem(std::string_view serverClass);

namespace detail {

// Copies a short text without a call: the generated units are millions of short pieces. Two
// loads that may overlap cover every size from 4 to 16 bytes without reading or writing past
// either end.
inline void copyShort(char *to, const char *from, std::size_t size) {
    if (size > 16) {
        std::memcpy(to, from, size);
    } else if (size >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else {
        for (std::size_t i = 0; i < size; ++i)
            to[i] = from[i];
    }
}

// A template of the table cut at its placeholders when compiling: the slices of its text
// before each placeholder and after the last, and the kind each placeholder takes ('s' a text,
// 'd' a whole number; '\0' after the last slice). "%" before anything else is plain text.
struct TemplateSlice {
    std::size_t offset = 0;
    std::size_t size = 0;
    char placeholder = '\0';
};

constexpr std::size_t placeholderCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isPlaceholder(text, i)) {
            ++count;
            ++i;
        }
    }
    return count;
}

template <std::size_t N>
constexpr std::array<TemplateSlice, N> templateSlices(std::string_view text) {
    std::array<TemplateSlice, N> slices{};
    std::size_t copied = 0, n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isPlaceholder(text, i)) {
            slices[n++] = {copied, i - copied, text[i + 1]};
            copied = i + 2;
            ++i;
        }
    }
    slices[n] = {copied, text.size() - copied, '\0'};
    return slices;
}

template <StringId Id> struct CompiledTemplate {
    static constexpr std::string_view kText = loadString(Id);
    static constexpr std::size_t kPlaceholders = placeholderCount(kText);
    static constexpr std::array<TemplateSlice, kPlaceholders + 1> kSlices =
        templateSlices<kPlaceholders + 1>(kText);
    static constexpr std::size_t kFixedSize = [] {
        std::size_t size = 0;
        for (const TemplateSlice &slice : kSlices)
            size += slice.size;
        return size;
    }();
};

template <class Arg> constexpr bool kIsNumberArgument = std::is_integral_v<Arg>;

template <class Template, class... Args, std::size_t... I>
constexpr bool argumentsFit(std::index_sequence<I...>) {
    return ((kIsNumberArgument<Args> == (Template::kSlices[I].placeholder == 'd')) && ...);
}

inline std::size_t argumentSize(std::string_view text) {
    return text.size();
}
inline std::size_t argumentSize(std::int64_t number) {
    char digits[20];
    return static_cast<std::size_t>(std::to_chars(digits, digits + 20, number).ptr - digits);
}
// Room for an argument before it is written: a number's digits are counted as they are written.
inline std::size_t argumentRoom(std::string_view text) {
    return text.size();
}
inline std::size_t argumentRoom(std::int64_t) {
    return 20;
}

inline char *writeArgument(char *out, std::string_view text) {
    copyShort(out, text.data(), text.size());
    return out + text.size();
}
inline char *writeArgument(char *out, std::int64_t number) {
    return std::to_chars(out, out + 20, number).ptr;
}

template <class Template, std::size_t I> char *writeSlice(char *out) {
    constexpr TemplateSlice kSlice = Template::kSlices[I];
    std::memcpy(out, Template::kText.data() + kSlice.offset, kSlice.size);
    return out + kSlice.size;
}

template <class Template, class... Args, std::size_t... I>
char *writeTemplate(char *out, std::index_sequence<I...>, const Args &...args) {
    ((out = writeSlice<Template, I>(out), out = writeArgument(out, args)), ...);
    return writeSlice<Template, sizeof...(I)>(out);
}

} // namespace detail

// The unit text buffer: the first piece replaces it, every later piece is followed by CR LF.
// Given a drain, it hands the text on in pieces of about kDrainSize bytes as it grows instead
// of holding it all; then finish() hands on the rest, and only the first piece may replace.
class UnitBuffer {
public:
    static constexpr std::size_t kDrainSize = 256 * 1024;

    UnitBuffer() = default;
    // A buffer that keeps nothing and only counts the bytes of its text: counted().
    struct Counting {};
    explicit UnitBuffer(Counting) : counting_(true) {}
    // The room is taken once: grown by doubling, the text touched four times the memory, and
    // first touches of memory are dear on some machines.
    explicit UnitBuffer(std::function<void(std::string_view)> drain) : drain_(std::move(drain)) {
        reserve(kDrainSize + kDrainSize / 4);
    }

    void replace(std::string_view head);
    void add(std::string_view piece);
    // A template with its placeholders filled, as a piece. The template is cut at its
    // placeholders when compiling, which also checks that each has an argument of its kind (a
    // whole number for "%d", a text for "%s").
    template <StringId Id, class... Args> void add(const Args &...args) {
        using Template = detail::CompiledTemplate<Id>;
        static_assert(sizeof...(Args) == Template::kPlaceholders,
                      "an argument for each placeholder");
        static_assert(detail::argumentsFit<Template, Args...>(std::index_sequence_for<Args...>{}),
                      "a whole number for each %d, a text for each %s");
        if (counting_) {
            counted_ += Template::kFixedSize + 2 + (detail::argumentSize(args) + ... + 0);
            return;
        }
        reserve(Template::kFixedSize + 2 + (detail::argumentRoom(args) + ... + 0));
        char *out = detail::writeTemplate<Template>(bytes_.get() + size_,
                                                    std::index_sequence_for<Args...>{}, args...);
        std::memcpy(out, "\r\n", 2);
        size_ = static_cast<std::size_t>(out + 2 - bytes_.get());
        drainWhenFull();
    }
    void finish();

    std::string_view text() const { return {bytes_.get(), size_}; }
    std::string take() { return std::string(text()); }
    std::size_t counted() const { return counted_; }

private:
    // Room for `more` bytes after the text.
    void reserve(std::size_t more) {
        if (room_ - size_ < more)
            grow(more);
    }
    void grow(std::size_t more);
    void drainWhenFull() {
        if (drain_ && size_ >= kDrainSize)
            drainAll();
    }
    void drainAll();

    // The text is kept in plain memory, not a string: lines are written straight into it.
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
    std::function<void(std::string_view)> drain_;
    bool drained_ = false;
    bool counting_ = false;
    std::size_t counted_ = 0;
};

// The six section writers shared by both builders, and the two builders, each of which replaces
// the buffer's content with the complete plug-in unit. The templates are made for both forms of
// the description, the wizard's and the command line's packed one.
template <class Description> void AddMenuFields(UnitBuffer &buffer, const Description &d);
template <class Description> void AddButtonFields(UnitBuffer &buffer, const Description &d);
template <class Description> void AddMenuClickDecls(UnitBuffer &buffer, const Description &d);
template <class Description> void AddButtonClickDecls(UnitBuffer &buffer, const Description &d);
void AddPluginEntry(UnitBuffer &buffer, const PluginSettings &d);
template <class Description> void AddImplementation(UnitBuffer &buffer, const Description &d);
template <class Description> void BuildSimpleUnit(UnitBuffer &buffer, const Description &d);
template <class Description> void BuildInteractiveUnit(UnitBuffer &buffer, const Description &d);

// The three texts into a buffer: the unit of the style the description selects, the library
// project, the shared unit. Each replaces what the buffer held. The unit comes the same from
// either form of the description; the other two need no lists.
void buildUnit(UnitBuffer &buffer, const PluginDescription &d);
void buildUnit(UnitBuffer &buffer, const PackedDescription &d);
// The same unit in two parts, for building it on two threads: the first part replaces the
// buffer's content, the second follows it (up to the constructor's insertions, and from the
// destructor on).
void buildUnitFirstPart(UnitBuffer &buffer, const PackedDescription &d);
void buildUnitSecondPart(UnitBuffer &buffer, const PackedDescription &d);
void buildProject(UnitBuffer &buffer, const PluginSettings &d);
void buildSharedUnit(UnitBuffer &buffer, const PluginSettings &d);

// The same texts whole.
std::string buildUnitText(const PluginDescription &d);
std::string buildProjectText(const PluginDescription &d);
std::string buildSharedUnitText(const PluginDescription &d);

} // namespace halvex
