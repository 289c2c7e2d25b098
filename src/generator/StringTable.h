#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace halvex {

// Every message, prompt and code template of the program, looked up by identifier.
// The code templates are byte-exact: CR LF line breaks, trailing blanks and trailing line
// breaks are part of them.
enum class StringId {
    // Plug-in unit templates.
    SUnitHead,
    SClassHead,
    SServerField,
    SMenuField,
    SButtonField,
    SPublicSimple,
    SPublicInteractive,
    SGetNameDecl,
    SGetVersionDecl,
    SMenuClickDecl,
    SButtonClickDecl,
    SInterfaceTail,
    SEntrySimple,
    SEntryInteractive,
    SConstructorSimple,
    SConstructorInteractive,
    SInsertClient,
    SFindParentMenu,
    SInsertMenu,
    SSetMenuHint,
    SInsertButton,
    SEndBlock,
    SDestructorHead,
    SRemoveMenu,
    SRemoveButton,
    SRemoveClient,
    SGetNameBody,
    SGetVersionBody,
    SMenuClickBody,
    SButtonClickBody,
    SUnitEnd,
    // Library project and shared unit templates.
    SProjectText,
    SSharedHead,
    SSharedGetName,
    SSharedGetVersion,
    SSharedTail,
    // Finish.
    SInvalidFileName,
    SCannotCreateFile,
    SStreamWriteError,
    // Page checks.
    SButtonNoName,
    SButtonNoToolbar,
    SMenuNoName,
    SMenuNoCaption,
    SNoSharedUnit,
    SNoSharedClientClass,
    SNoPluginName,
    SBadVersion,
    // Button and menu editors.
    SButtonNameTaken,
    SAddButtonCaption,
    SAddButtonPrompt,
    SAddButtonDefault,
    SNewMenuCaption,
    SNewMenuPrompt,
    SNewMenuDefault,
    SConfirmDeleteButton,
    SConfirmDeleteMenu,
    // The program. Stays last: the formatter's table of templates ends with it.
    SApplicationTitle,
};

// The text of an identifier. The view refers to static storage.
std::string_view loadString(StringId id);

// One argument of formatText: a text for "%s" or an integer for "%d".
class FormatArg {
public:
    FormatArg(std::string_view text) : text_(text) {}
    FormatArg(const std::string &text) : text_(text) {}
    FormatArg(const char *text) : text_(text) {}
    FormatArg(std::int64_t number) : isNumber_(true), number_(number) {}
    FormatArg(std::int32_t number) : isNumber_(true), number_(number) {}

    bool isNumber() const { return isNumber_; }
    std::string_view text() const { return text_; }
    std::int64_t number() const { return number_; }

private:
    bool isNumber_ = false;
    std::string_view text_;
    std::int64_t number_ = 0;
};

// Fills the "%s" and "%d" placeholders of a template in order. An argument's text is copied
// unchanged and never scanned again, so a "%s" or an apostrophe inside it stays as it is.
// Any other '%' is copied as it stands. A placeholder without an argument, an argument left
// over, or a kind that does not match the placeholder is a programming error and throws
// std::logic_error.
std::string formatText(std::string_view pattern, std::initializer_list<FormatArg> args);

// formatText, appended to out; for a template of the table, with its placeholders found once.
void appendFormatted(std::string &out, std::string_view pattern,
                     std::initializer_list<FormatArg> args);
void appendFormatted(std::string &out, StringId id, std::initializer_list<FormatArg> args);

// A template of the table with its placeholders filled, written at `out` when it fits in
// `room` bytes; the size of the text either way (written only when it is at most `room`).
std::size_t formatInto(char *out, std::size_t room, StringId id,
                       std::initializer_list<FormatArg> args);

// loadString and formatText in one.
std::string formatString(StringId id, std::initializer_list<FormatArg> args);

} // namespace halvex
