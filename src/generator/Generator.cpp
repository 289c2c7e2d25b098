/*
 * Turns a PluginDescription into the text of a Pascal unit, its library project and its shared
 * unit by filling templates of the string table in a fixed order. A builder starts with replace()
 * and then adds pieces, so the order of the calls is the order of the generated source. The
 * section writers serve both unit styles and walk the same two lists for fields, declarations,
 * insertions, removals and bodies, which keeps these in step. UnitBuffer either holds the text
 * whole for take() or passes it to a drain as it grows.
 */
#include "generator/Generator.h"

#include "generator/Utf8.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace halvex {

std::string_view fileNamePart(std::string_view fileName) {
    // Backslash and colon separate on any system, so "C:\work\Main.pas" gives "Main.pas".
    const std::size_t last = fileName.find_last_of("/\\:");
    return last == std::string_view::npos ? fileName : fileName.substr(last + 1);
}

std::string moduleName(std::string_view fileName) {
    return std::string(dropLastCharacters(fileNamePart(fileName), 4));
}

std::string instanceVariableName(std::string_view className) {
    return std::string(dropFirstCharacters(className, 1));
}

std::string serverStem(std::string_view serverClass) {
    return std::string(dropFirstCharacters(serverClass, 1));
}

UnitBuffer::UnitBuffer(std::function<void(std::string_view)> drain) : drain_(std::move(drain)) {
    // A piece seldom takes more than a line or two past the drain size.
    text_.reserve(kDrainSize + kDrainSize / 4);
}

void UnitBuffer::replace(std::string_view head) {
    // Text already handed on cannot be called back, so a new head is refused from the first drain
    // on; until then replace() may run repeatedly.
    if (drained_)
        throw std::logic_error("a drained buffer cannot be replaced");
    text_.assign(head);
    drainWhenFull();
}

void UnitBuffer::add(std::string_view piece) {
    text_.append(piece);
    text_.append("\r\n");
    drainWhenFull();
}

void UnitBuffer::append(std::string_view text) {
    text_.append(text);
    drainWhenFull();
}

// Without a drain this does nothing and the text stays for text() or take(). With one it has to
// follow the last piece, or a remainder shorter than kDrainSize is not handed on.
void UnitBuffer::finish() {
    if (drain_)
        drainAll();
}

void UnitBuffer::drainAll() {
    drained_ = true;
    if (text_.empty())
        return;
    // The view holds only during the call, since the text is cleared right after it. If the drain
    // throws, the text is still in the buffer.
    drain_(text_);
    text_.clear();
}

void AddMenuFields(UnitBuffer &buffer, const PluginDescription &d) {
    // Menu names pass through fieldText wherever they are written, so the field, the declaration,
    // the handler and the removal all carry the same shortened name.
    for (const MenuDefinition &menu : d.lstMenus)
        buffer.add<StringId::SMenuField>(fieldText(menu.Name));
}

void AddButtonFields(UnitBuffer &buffer, const PluginDescription &d) {
    for (const ButtonDefinition &button : d.lstButtons)
        buffer.add<StringId::SButtonField>(button.Name);
}

void AddMenuClickDecls(UnitBuffer &buffer, const PluginDescription &d) {
    for (const MenuDefinition &menu : d.lstMenus)
        buffer.add<StringId::SMenuClickDecl>(fieldText(menu.Name));
}

void AddButtonClickDecls(UnitBuffer &buffer, const PluginDescription &d) {
    for (const ButtonDefinition &button : d.lstButtons)
        buffer.add<StringId::SButtonClickDecl>(button.Name);
}

// Both builders call this between the last click declaration and the constructor. Template
// arguments go by position: "TNewPlugin" is the class and "NewPlugin" the instance derived from
// it.
void AddPluginEntry(UnitBuffer &buffer, const PluginDescription &d) {
    const std::string instance = instanceVariableName(d.edtClassName);
    buffer.add<StringId::SInterfaceTail>(instance, d.edtClassName);
    if (d.isInteractive())
        buffer.add<StringId::SEntryInteractive>(instance, instance, d.edtClassName,
                                                d.edtSharedServer);
    else
        buffer.add<StringId::SEntrySimple>(instance, instance, d.edtClassName);
}

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char &c : lower) {
        // Only ASCII letters change. The bytes of a multi-byte UTF-8 sequence lie outside this
        // range and stay as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The names of the add-in's own menus as Pascal compares identifiers, without regard to letter
// case; empty when no menu has a parent, since nothing then asks.
std::unordered_set<std::string> ownMenuNames(const PluginDescription &d) {
    std::unordered_set<std::string> names;
    const bool parented = std::any_of(d.lstMenus.begin(), d.lstMenus.end(), [](const auto &menu) {
        return !fieldText(menu.ParentName).empty();
    });
    if (parented) {
        for (const MenuDefinition &menu : d.lstMenus)
            names.insert(lowerCase(fieldText(menu.Name)));
    }
    return names;
}

} // namespace

// Continues the constructor that the builder has just opened, so it must follow that template; the
// first SEndBlock closes it. From there it writes the destructor, the getters, the click handlers
// and the end of the unit.
void AddImplementation(UnitBuffer &buffer, const PluginDescription &d) {
    const std::string &className = d.edtClassName;
    const std::unordered_set<std::string> own = ownMenuNames(d);
    std::string handler, indented; // reused from menu to menu
    for (const MenuDefinition &menu : d.lstMenus) {
        const std::string_view name = fieldText(menu.Name);
        const std::string_view parent = fieldText(menu.ParentName);
        const std::string_view caption = fieldText(menu.Caption);
        // Menu "Report" gets the handler "ReportMenuClick".
        handler.assign(name).append("MenuClick");
        if (parent.empty()) {
            buffer.add<StringId::SInsertMenu>(name, menu.Position, "nil", caption, handler);
        } else {
            // The insertion stands under the generated "if", two spaces deeper. A parent that is
            // one of the add-in's own menus is its field; any other, such as the host's Tools
            // menu, is known to the unit only as the item just looked up.
            indented.assign("  ").append(name);
            // With an own menu "Report", the parent "REPORT" matches and is written as typed,
            // which Pascal reads as the same field. A parent "Tools" that is not in the set gives
            // "mnuFind".
            const std::string_view argument =
                own.count(lowerCase(parent)) ? parent : std::string_view("mnuFind");
            buffer.add<StringId::SFindParentMenu>(parent);
            buffer.add<StringId::SInsertMenu>(indented, menu.Position, argument, caption, handler);
        }
        // Written for both kinds of menu and without the deeper indent, so it stands outside the
        // generated "if".
        buffer.add<StringId::SSetMenuHint>(name, fieldText(menu.Hint));
    }
    // An empty piece still gets its CR LF, which makes a blank line.
    buffer.add("");

    for (const ButtonDefinition &button : d.lstButtons)
        buffer.add<StringId::SInsertButton>(button.Name, button.Position, button.toolbarName,
                                            button.Hint, button.Name);
    buffer.add<StringId::SEndBlock>();

    buffer.add<StringId::SDestructorHead>(className);
    for (const MenuDefinition &menu : d.lstMenus)
        buffer.add<StringId::SRemoveMenu>(fieldText(menu.Name));
    for (const ButtonDefinition &button : d.lstButtons)
        buffer.add<StringId::SRemoveButton>(button.Name);
    // Either branch must close the destructor exactly once. The interactive one first removes the
    // client, and the getters can follow only after that block has ended, being methods of their
    // own.
    if (d.isInteractive()) {
        buffer.add<StringId::SRemoveClient>(serverStem(d.edtSharedServer));
        buffer.add<StringId::SEndBlock>();
        // This flag and cgbVersion also decide the declarations in BuildInteractiveUnit and the
        // pieces in buildSharedUnit. The tests have to agree, or a method is declared without a
        // body or the reverse.
        if (d.cgbName) {
            buffer.add<StringId::SGetNameBody>(className, d.edtPluginName);
            buffer.add<StringId::SEndBlock>();
        }
        if (d.cgbVersion) {
            buffer.add<StringId::SGetVersionBody>(className, d.SpinEdit3);
            buffer.add<StringId::SEndBlock>();
        }
    } else {
        buffer.add<StringId::SEndBlock>();
    }

    // One body for each name that AddMenuClickDecls declared, from the same list; the buttons
    // below pair with AddButtonClickDecls.
    for (const MenuDefinition &menu : d.lstMenus) {
        buffer.add<StringId::SMenuClickBody>(className, fieldText(menu.Name));
        buffer.add("");
    }
    for (const ButtonDefinition &button : d.lstButtons) {
        buffer.add<StringId::SButtonClickBody>(className, button.Name);
        buffer.add("");
    }
    buffer.add("");
    buffer.add<StringId::SUnitEnd>();
}

// Expects a description that is not interactive: AddPluginEntry and AddImplementation test
// isInteractive() themselves, so another style would mix the two forms in one unit.
void BuildSimpleUnit(UnitBuffer &buffer, const PluginDescription &d) {
    const std::string &className = d.edtClassName;
    buffer.replace(formatString<StringId::SUnitHead>(moduleName(d.edtFileName), ""));
    // The empty second argument leaves out the parenthesised ancestor that the interactive unit
    // puts there.
    buffer.add<StringId::SClassHead>(className, "");
    AddMenuFields(buffer, d);
    AddButtonFields(buffer, d);
    buffer.add<StringId::SPublicSimple>();
    AddMenuClickDecls(buffer, d);
    AddButtonClickDecls(buffer, d);
    AddPluginEntry(buffer, d);
    buffer.add<StringId::SConstructorSimple>(className);
    AddImplementation(buffer, d);
}

void BuildInteractiveUnit(UnitBuffer &buffer, const PluginDescription &d) {
    const std::string &className = d.edtClassName;
    const std::string &server = d.edtSharedServer;
    // "TNewServer" gives "NewServer". The field, the constructor and the client's insertion and
    // removal all use this stem and must keep the same one.
    const std::string stem = serverStem(server);
    // The shared unit gets a line of its own ahead of HalvexButton.
    buffer.replace(formatString<StringId::SUnitHead>(moduleName(d.edtFileName),
                                                     moduleName(d.edtSharedUnit) + ",\r\n  "));
    buffer.add<StringId::SClassHead>(className, "(" + d.edtSharedClientClass + ")");
    buffer.add<StringId::SServerField>(stem, server);
    AddMenuFields(buffer, d);
    AddButtonFields(buffer, d);
    buffer.add<StringId::SPublicInteractive>(stem, server);
    if (d.cgbName)
        buffer.add<StringId::SGetNameDecl>();
    if (d.cgbVersion)
        buffer.add<StringId::SGetVersionDecl>();
    AddMenuClickDecls(buffer, d);
    AddButtonClickDecls(buffer, d);
    AddPluginEntry(buffer, d);
    buffer.add<StringId::SConstructorInteractive>(className, stem + ":", server, stem, server,
                                                  stem);
    // The client is inserted ahead of the menus and buttons, and AddImplementation removes it
    // after them, so the destructor undoes this step last.
    buffer.add<StringId::SInsertClient>(stem);
    AddImplementation(buffer, d);
}

void buildUnit(UnitBuffer &buffer, const PluginDescription &d) {
    if (d.isInteractive())
        BuildInteractiveUnit(buffer, d);
    else
        BuildSimpleUnit(buffer, d);
}

void buildProject(UnitBuffer &buffer, const PluginDescription &d) {
    // The unit is passed twice, as a module name and as a file name without its folder:
    // "src/Main.pas" gives "Main" and "Main.pas".
    buffer.replace(formatString<StringId::SProjectText>(
        moduleName(d.edtProjName), moduleName(d.edtFileName), fileNamePart(d.edtFileName)));
}

void buildSharedUnit(UnitBuffer &buffer, const PluginDescription &d) {
    buffer.replace(
        formatString<StringId::SSharedHead>(moduleName(d.edtSharedUnit), d.edtSharedClientClass));
    if (d.cgbName)
        buffer.add<StringId::SSharedGetName>();
    if (d.cgbVersion)
        buffer.add<StringId::SSharedGetVersion>();
    buffer.add<StringId::SSharedTail>(d.edtSharedServer, d.edtSharedClientClass,
                                      d.edtSharedClientClass);
}

namespace {

std::string whole(void (*build)(UnitBuffer &, const PluginDescription &),
                  const PluginDescription &d) {
    // No drain is given, so nothing leaves the buffer early and take() returns the complete text.
    UnitBuffer buffer;
    build(buffer, d);
    return buffer.take();
}

} // namespace

std::string buildUnitText(const PluginDescription &d) {
    return whole(buildUnit, d);
}

std::string buildProjectText(const PluginDescription &d) {
    return whole(buildProject, d);
}

std::string buildSharedUnitText(const PluginDescription &d) {
    return whole(buildSharedUnit, d);
}

} // namespace halvex
