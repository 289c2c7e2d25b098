#include "generator/StringTable.h"

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace halvex {

std::string_view loadString(StringId id) {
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

namespace {

// A template cut at its placeholders: the text before each placeholder with the placeholder
// ('s' or 'd'), and last the text after them all (placeholder '\0').
struct Piece {
    std::string_view text;
    char placeholder;
};

std::vector<Piece> split(std::string_view pattern) {
    std::vector<Piece> pieces;
    std::size_t copied = 0; // pattern bytes up to here are in pieces
    for (std::size_t i = pattern.find('%'); i != std::string_view::npos;
         i = pattern.find('%', i + 1)) {
        const char spec = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (spec != 's' && spec != 'd')
            continue;
        pieces.push_back({pattern.substr(copied, i - copied), spec});
        copied = i + 2;
        ++i;
    }
    pieces.push_back({pattern.substr(copied), '\0'});
    return pieces;
}

void appendPieces(std::string &out, const std::vector<Piece> &pieces,
                  std::initializer_list<FormatArg> args) {
    if (pieces.size() - 1 != args.size())
        throw std::logic_error(pieces.size() - 1 > args.size()
                                   ? "template has more placeholders than arguments"
                                   : "template has fewer placeholders than arguments");
    auto arg = args.begin();
    for (const Piece &piece : pieces) {
        out.append(piece.text);
        if (piece.placeholder == '\0')
            break;
        if (arg->isNumber() != (piece.placeholder == 'd'))
            throw std::logic_error("template argument of the wrong kind");
        if (arg->isNumber()) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, arg->number()).ptr;
            out.append(digits, end);
        } else {
            out.append(arg->text());
        }
        ++arg;
    }
}

// Every template of the table cut once, when the program starts, so that the units' many
// lines are not scanned for placeholders line by line (nor a first-use guard checked). Nothing
// formats a template while the program's statics are made.
std::vector<std::vector<Piece>> cutTemplates() {
    std::vector<std::vector<Piece>> all;
    for (int i = 0; i <= static_cast<int>(StringId::SApplicationTitle); ++i)
        all.push_back(split(loadString(static_cast<StringId>(i))));
    return all;
}

const std::vector<std::vector<Piece>> kTemplates = cutTemplates();

const std::vector<Piece> &piecesOf(StringId id) {
    return kTemplates[static_cast<std::size_t>(id)];
}

} // namespace

void appendFormatted(std::string &out, std::string_view pattern,
                     std::initializer_list<FormatArg> args) {
    appendPieces(out, split(pattern), args);
}

void appendFormatted(std::string &out, StringId id, std::initializer_list<FormatArg> args) {
    appendPieces(out, piecesOf(id), args);
}

namespace {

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

} // namespace

std::size_t formatInto(char *out, std::size_t room, StringId id,
                       std::initializer_list<FormatArg> args) {
    const std::vector<Piece> &pieces = piecesOf(id);
    constexpr std::size_t kMostArgs = 8;
    if (args.size() > kMostArgs) {
        std::string text;
        appendPieces(text, pieces, args);
        if (text.size() <= room)
            std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    if (pieces.size() - 1 != args.size())
        throw std::logic_error(pieces.size() - 1 > args.size()
                                   ? "template has more placeholders than arguments"
                                   : "template has fewer placeholders than arguments");
    // The arguments as texts, numbers written out, and the size of the whole. Plain arrays,
    // left unset: clearing them cost more than the rest of a short line.
    char digits[kMostArgs][24];
    const char *textData[kMostArgs];
    std::size_t textSize[kMostArgs];
    std::size_t size = pieces.back().text.size();
    std::size_t i = 0;
    for (const FormatArg &arg : args) {
        if (arg.isNumber() != (pieces[i].placeholder == 'd'))
            throw std::logic_error("template argument of the wrong kind");
        if (arg.isNumber()) {
            const auto end = std::to_chars(digits[i], digits[i] + sizeof digits[i], arg.number()).ptr;
            textData[i] = digits[i];
            textSize[i] = static_cast<std::size_t>(end - digits[i]);
        } else {
            textData[i] = arg.text().data();
            textSize[i] = arg.text().size();
        }
        size += pieces[i].text.size() + textSize[i];
        ++i;
    }
    if (size > room)
        return size;
    for (std::size_t k = 0; k < args.size(); ++k) {
        copyShort(out, pieces[k].text.data(), pieces[k].text.size());
        out += pieces[k].text.size();
        copyShort(out, textData[k], textSize[k]);
        out += textSize[k];
    }
    copyShort(out, pieces.back().text.data(), pieces.back().text.size());
    return size;
}

std::string formatText(std::string_view pattern, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 64);
    appendFormatted(out, pattern, args);
    return out;
}

std::string formatString(StringId id, std::initializer_list<FormatArg> args) {
    std::string out;
    appendFormatted(out, id, args);
    return out;
}

} // namespace halvex
