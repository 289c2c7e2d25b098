#pragma once

#include "generator/PluginDescription.h"
#include "generator/StringTable.h"

#include <functional>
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
    explicit UnitBuffer(std::function<void(std::string_view)> drain);

    void replace(std::string_view head);
    void add(std::string_view piece);
    // Text as it stands, with no line break after it.
    void append(std::string_view text);
    // A template of the table with its placeholders filled, as a piece.
    template <StringId Id, class... Args>
    requires TemplateArguments<Id, Args...>
    void add(const Args &...args) {
        appendFormatted<Id>(text_, args...);
        text_.append("\r\n");
        drainWhenFull();
    }
    void finish();

    const std::string &text() const { return text_; }
    std::string take() { return std::move(text_); }

private:
    void drainWhenFull() {
        if (drain_ && text_.size() >= kDrainSize)
            drainAll();
    }
    void drainAll();

    std::string text_;
    std::function<void(std::string_view)> drain_;
    bool drained_ = false;
};

// The six section writers shared by both builders.
void AddMenuFields(UnitBuffer &buffer, const PluginDescription &d);
void AddButtonFields(UnitBuffer &buffer, const PluginDescription &d);
void AddMenuClickDecls(UnitBuffer &buffer, const PluginDescription &d);
void AddButtonClickDecls(UnitBuffer &buffer, const PluginDescription &d);
void AddPluginEntry(UnitBuffer &buffer, const PluginDescription &d);
void AddImplementation(UnitBuffer &buffer, const PluginDescription &d);

// Each replaces the buffer's content with the complete plug-in unit.
void BuildSimpleUnit(UnitBuffer &buffer, const PluginDescription &d);
void BuildInteractiveUnit(UnitBuffer &buffer, const PluginDescription &d);

// The three texts into a buffer: the unit of the style the description selects, the library
// project, the shared unit. Each replaces what the buffer held.
void buildUnit(UnitBuffer &buffer, const PluginDescription &d);
void buildProject(UnitBuffer &buffer, const PluginDescription &d);
void buildSharedUnit(UnitBuffer &buffer, const PluginDescription &d);

// The same texts whole.
std::string buildUnitText(const PluginDescription &d);
std::string buildProjectText(const PluginDescription &d);
std::string buildSharedUnitText(const PluginDescription &d);

} // namespace halvex
