#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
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

// loadString and formatText in one.
std::string formatString(StringId id, std::initializer_list<FormatArg> args);

} // namespace halvex
