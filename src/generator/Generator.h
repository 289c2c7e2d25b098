#pragma once

#include "generator/PackedDescription.h"
#include "generator/PluginDescription.h"
#include "generator/StringTable.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
    // A template with its placeholders filled, as a piece.
    void add(StringId id, std::initializer_list<FormatArg> args = {});
    void finish();

    std::string_view text() const { return {bytes_.get(), size_}; }
    std::string take() { return std::string(text()); }
    std::size_t counted() const { return counted_; }

private:
    // Room for `more` bytes after the text.
    void reserve(std::size_t more);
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
