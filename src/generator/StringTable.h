#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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
    // The program. Stays last: the tests walk the table up to it.
    SApplicationTitle,
};

// The text of an identifier. The view refers to static storage. Known when compiling too, so
// that the unit's templates can be cut at their placeholders then.
constexpr std::string_view loadString(StringId id) {
    switch (id) {
    case StringId::SUnitHead:
        return "unit %s;\r\n"
               "\r\n"
               "interface\r\n"
               "\r\n"
               "uses\r\n"
               "  %sHalvexButton,\r\n"
               "  HalvexAddinManagerShared;\r\n"
               "\r\n";
    case StringId::SClassHead:
        return "type\r\n"
               "  %s = class%s\r\n"
               "  private\r\n"
               "    FService: THToolServices;";
    case StringId::SServerField:
        return "    F%s: %s;";
    case StringId::SMenuField:
        return "    %s: THMenuItem;";
    case StringId::SButtonField:
        return "    %s: THButtonItem;";
    case StringId::SPublicSimple:
        return "  public\r\n"
               "    constructor Create(AService: THToolServices);\r\n"
               "    destructor Destroy; override;";
    case StringId::SPublicInteractive:
        return "  public\r\n"
               "    constructor Create(AService: THToolServices; \r\n"
               "      A%s: %s);\r\n"
               "    destructor Destroy; override;";
    case StringId::SGetNameDecl:
        return "    function GetName: TString30; override;";
    case StringId::SGetVersionDecl:
        return "    function GetVersion: Longint; override;";
    case StringId::SMenuClickDecl:
        return "    procedure %sMenuClick(Sender: THMenuItem);";
    case StringId::SButtonClickDecl:
        return "    procedure %sButtonClick(Sender: THButtonItem);";
    case StringId::SInterfaceTail:
        return "  end;\r\n"
               "\r\n"
               "var\r\n"
               "  %s: %s;\r\n"
               "\r\n"
               "implementation\r\n";
    case StringId::SEntrySimple:
        return "procedure PluginExit; stdcall;\r\n"
               "begin\r\n"
               "  %s.Free;\r\n"
               "end;\r\n"
               "\r\n"
               "function Plugin (InParams: THalvexAddinManagerParams; \r\n"
               "  var ExitProc: Pointer): Boolean; stdcall;\r\n"
               "begin\r\n"
               "  %s := %s.Create(InParams.Service);\r\n"
               "  ExitProc := @PluginExit;\r\n"
               "  Result := True;\r\n"
               "end;\r\n"
               "\r\n"
               "exports\r\n"
               "  Plugin name HalvexAddinManagerExportProc;\r\n"
               "\r\n";
    case StringId::SEntryInteractive:
        return "procedure PluginExit; stdcall;\r\n"
               "begin\r\n"
               "  %s.Free;\r\n"
               "end;\r\n"
               "\r\n"
               "function Plugin (InParams: THalvexAddinManagerParams; \r\n"
               "  var ExitProc: Pointer): Boolean; stdcall;\r\n"
               "begin\r\n"
               "  %s := %s.Create(InParams.Service, \r\n"
               "    %s(InParams.User));\r\n"
               "  ExitProc := @PluginExit;\r\n"
               "  Result := True;\r\n"
               "end;\r\n"
               "\r\n"
               "exports\r\n"
               "  Plugin name HalvexAddinManagerExportProc;\r\n"
               "\r\n";
    case StringId::SConstructorSimple:
        return "constructor %s.Create(AService: THToolServices);\r\n"
               "var\r\n"
               "  mnuFind: THMenuItem;\r\n"
               "begin\r\n"
               "  FService := AService;\r\n";
    case StringId::SConstructorInteractive:
        // The second argument brings the parameter's colon with it.
        return "constructor %s.Create(AService: THToolServices; \r\n"
               "  A%s %s);\r\n"
               "var\r\n"
               "  mnuFind: THMenuItem;\r\n"
               "begin\r\n"
               "  FService := AService;\r\n"
               "  F%s := %s(A%s);";
    case StringId::SInsertClient:
        return "  F%s.InsertClient(Self);";
    case StringId::SFindParentMenu:
        return "  mnuFind := FService.FindMenu(StringToHString('%s'));\r\n"
               "  if Assigned(mnuFind) then";
    case StringId::SInsertMenu:
        return "  %s := FService.InsertMenu(%d, %s, '%s', %s);\r\n";
    case StringId::SSetMenuHint:
        return "  %s.SetHint(StringToHString('%s'));";
    case StringId::SInsertButton:
        return "  %s := FService.InsertButton(%d, StringToHString('%s'), \r\n"
               "    StringToHString('%s'), %sButtonClick);\r\n";
    case StringId::SEndBlock:
        return "end;\r\n";
    case StringId::SDestructorHead:
        return "destructor %s.Destroy;\r\n"
               "begin";
    case StringId::SRemoveMenu:
        return "  FService.RemoveMenu(%s);";
    case StringId::SRemoveButton:
        return "  FService.RemoveButton(%s);";
    case StringId::SRemoveClient:
        return "  F%s.RemoveClient(Self);";
    case StringId::SGetNameBody:
        return "function %s.GetName: TString30;\r\n"
               "begin\r\n"
               "  Result := '%s';";
    case StringId::SGetVersionBody:
        return "function %s.GetVersion: Longint;\r\n"
               "begin\r\n"
               "  Result := %d;";
    case StringId::SMenuClickBody:
        return "procedure %s.%sMenuClick(Sender: THMenuItem);\r\n"
               "begin\r\n"
               "  (* Add Code Here for Menu Click *)\r\n"
               "end;";
    case StringId::SButtonClickBody:
        return "procedure %s.%sButtonClick(Sender: THButtonItem);\r\n"
               "begin\r\n"
               "  (* Add Code Here for Button Click *)\r\n"
               "end;";
    case StringId::SUnitEnd:
        return "end.";

    case StringId::SProjectText:
        return "library %s;\r\n"
               "\r\n"
               "uses\r\n"
               "  %s in '%s';\r\n"
               "\r\n"
               "{$R *.RES}\r\n"
               "\r\n"
               "begin\r\n"
               "end.\r\n";
    case StringId::SSharedHead:
        return "unit %s;\r\n"
               "\r\n"
               "interface\r\n"
               "\r\n"
               "type\r\n"
               "  TString30 = array[0..30] of Char;\r\n"
               "\r\n"
               "  %s = class\r\n"
               "  public\r\n";
    case StringId::SSharedGetName:
        return "    function GetName: TString30; virtual; abstract;";
    case StringId::SSharedGetVersion:
        return "    function GetVersion: Longint; virtual; abstract;";
    case StringId::SSharedTail:
        return "  end;\r\n"
               "\r\n"
               "  %s = class\r\n"
               "  public\r\n"
               "    function InsertClient(Client: %s): Boolean; virtual; abstract;\r\n"
               "    function RemoveClient(Client: %s): Boolean; virtual; abstract;\r\n"
               "  end;\r\n"
               "\r\n"
               "implementation\r\n"
               "\r\n"
               "end.";

    case StringId::SInvalidFileName:
        return "Please select a valid file name.";
    case StringId::SCannotCreateFile:
        return "Cannot create file %s";
    case StringId::SStreamWriteError:
        return "Stream write error";

    case StringId::SButtonNoName:
        return "All Button's must have a name.";
    case StringId::SButtonNoToolbar:
        return "All Buttons must belong to a toolbar.";
    case StringId::SMenuNoName:
        return "All Menu's must have a name.";
    case StringId::SMenuNoCaption:
        return "All Menu's must have a caption.";
    case StringId::SNoSharedUnit:
        return "You must specify a shared unit filename.";
    case StringId::SNoSharedClientClass:
        return "You must specify the Shared Client Class name.";
    case StringId::SNoPluginName:
        return "You must specify a Plugin Name.";
    case StringId::SBadVersion:
        return "Version must be greater than 0.";

    case StringId::SButtonNameTaken:
        return "A Button with the same name already exists";
    case StringId::SAddButtonCaption:
        return "Add Button";
    case StringId::SAddButtonPrompt:
        return "Enter the name of the new button";
    case StringId::SAddButtonDefault:
        return "btn";
    case StringId::SNewMenuCaption:
        return "New Menu";
    case StringId::SNewMenuPrompt:
        return "Enter the name of the new menu";
    case StringId::SNewMenuDefault:
        return "mnu";
    case StringId::SConfirmDeleteButton:
        return "Are you sure you want to delete the button ?";
    case StringId::SConfirmDeleteMenu:
        return "Are you sure you want to delete the Menu ?";

    case StringId::SApplicationTitle:
        return "Halvex Plugin Wizard";
    }
    throw std::logic_error("unknown string identifier");
}

// Whether a template holds a placeholder at `at`: "%s" or "%d". Any other '%' is plain text.
constexpr bool isPlaceholder(std::string_view text, std::size_t at) {
    return text[at] == '%' && at + 1 < text.size() && (text[at + 1] == 's' || text[at + 1] == 'd');
}

namespace detail {

// A template of the table cut at its placeholders when compiling: the slices of its text
// before each placeholder and after the last, and the kind each placeholder takes ('s' a text,
// 'd' a whole number; '\0' after the last slice).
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
};

// Whether an argument of type Arg can fill a placeholder: a whole number for 'd', a text for 's'.
template <class Arg> constexpr bool fits(char placeholder) {
    if (placeholder == 'd')
        return std::is_integral_v<Arg>;
    return !std::is_integral_v<Arg> && std::is_convertible_v<const Arg &, std::string_view>;
}

template <class Template, class... Args, std::size_t... I>
constexpr bool argumentsFit(std::index_sequence<I...>) {
    return (fits<Args>(Template::kSlices[I].placeholder) && ...);
}

// A whole number in signed decimal, held where its text can be seen.
struct Digits {
    char bytes[24];
    std::size_t size;
    explicit Digits(std::int64_t number)
        : size(static_cast<std::size_t>(std::to_chars(bytes, bytes + sizeof bytes, number).ptr -
                                        bytes)) {}
};

inline std::string_view argumentText(std::string_view text) {
    return text;
}
inline std::string_view argumentText(const Digits &number) {
    return {number.bytes, number.size};
}

// A text as it is, a whole number as its digits.
template <class Arg> auto argumentValue(const Arg &arg) {
    if constexpr (std::is_integral_v<Arg>)
        return Digits(arg);
    else
        return std::string_view(arg);
}

template <class Template, std::size_t... I, class... Values>
void appendTemplate(std::string &out, std::index_sequence<I...>, const Values &...values) {
    const std::array<std::string_view, sizeof...(I) + 1> slices = {
        Template::kText.substr(Template::kSlices[I].offset, Template::kSlices[I].size)...,
        Template::kText.substr(Template::kSlices[sizeof...(I)].offset)};
    // Sized once, then copied into: the generated units are millions of short pieces.
    std::size_t size =
        (slices.back().size() + ... + (slices[I].size() + argumentText(values).size()));
    std::size_t at = out.size();
    out.resize(at + size);
    const auto put = [&](std::string_view text) {
        if (!text.empty())
            std::memcpy(out.data() + at, text.data(), text.size());
        at += text.size();
    };
    ((put(slices[I]), put(argumentText(values))), ...);
    put(slices.back());
}

} // namespace detail

// Arguments that fill a template of the table: one for each placeholder, a whole number for
// each "%d", a text for each "%s".
template <StringId Id, class... Args>
concept TemplateArguments =
    sizeof...(Args) == detail::CompiledTemplate<Id>::kPlaceholders
                           &&detail::argumentsFit<detail::CompiledTemplate<Id>, Args...>(
                               std::index_sequence_for<Args...>{});

// Appends a template of the table to out with its placeholders filled in order: "%s" by a
// text, copied unchanged and never scanned again (a "%s" or an apostrophe inside it stays as
// it is), "%d" by a whole number in signed decimal. The template is cut at its placeholders
// when compiling, which also checks the arguments.
template <StringId Id, class... Args>
requires TemplateArguments<Id, Args...>
void appendFormatted(std::string &out, const Args &...args) {
    detail::appendTemplate<detail::CompiledTemplate<Id>>(out, std::index_sequence_for<Args...>{},
                                                         detail::argumentValue(args)...);
}

// The same as a text of its own.
template <StringId Id, class... Args>
requires TemplateArguments<Id, Args...> std::string formatString(const Args &...args) {
    std::string out;
    appendFormatted<Id>(out, args...);
    return out;
}

} // namespace halvex
