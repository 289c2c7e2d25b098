#include "generator/Generator.h"

#include "generator/StringTable.h"
#include "generator/Utf8.h"

namespace halvex {

namespace {

void add(UnitBuffer &buffer, StringId id, std::initializer_list<FormatArg> args = {}) {
    buffer.add(formatString(id, args));
}

} // namespace

std::string_view fileNamePart(std::string_view fileName) {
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

void AddMenuFields(UnitBuffer &buffer, const PluginDescription &d) {
    for (const TMenuDefinition &menu : d.lstMenus)
        add(buffer, StringId::SMenuField, {fixedText(menu.Name)});
}

void AddButtonFields(UnitBuffer &buffer, const PluginDescription &d) {
    for (const ButtonDefinition &button : d.lstButtons)
        add(buffer, StringId::SButtonField, {button.Name});
}

void AddMenuClickDecls(UnitBuffer &buffer, const PluginDescription &d) {
    for (const TMenuDefinition &menu : d.lstMenus)
        add(buffer, StringId::SMenuClickDecl, {fixedText(menu.Name)});
}

void AddButtonClickDecls(UnitBuffer &buffer, const PluginDescription &d) {
    for (const ButtonDefinition &button : d.lstButtons)
        add(buffer, StringId::SButtonClickDecl, {button.Name});
}

void AddPluginEntry(UnitBuffer &buffer, const PluginDescription &d) {
    const std::string instance = instanceVariableName(d.edtClassName);
    add(buffer, StringId::SInterfaceTail, {instance, d.edtClassName});
    if (d.isInteractive())
        add(buffer, StringId::SEntryInteractive,
            {instance, instance, d.edtClassName, d.edtSharedServer});
    else
        add(buffer, StringId::SEntrySimple, {instance, instance, d.edtClassName});
}

void AddImplementation(UnitBuffer &buffer, const PluginDescription &d) {
    const std::string &className = d.edtClassName;

    for (const TMenuDefinition &menu : d.lstMenus) {
        const std::string name = fixedText(menu.Name);
        const std::string parent = fixedText(menu.ParentName);
        const std::string handler = name + "MenuClick";
        const std::string caption = fixedText(menu.Caption);
        if (parent.empty()) {
            add(buffer, StringId::SInsertMenu, {name, menu.Position, "nil", caption, handler});
        } else {
            // The insertion stands under the generated "if", two spaces deeper.
            add(buffer, StringId::SFindParentMenu, {parent});
            add(buffer, StringId::SInsertMenu,
                {"  " + name, menu.Position, parent, caption, handler});
        }
        add(buffer, StringId::SSetMenuHint, {name, fixedText(menu.Hint)});
    }
    buffer.add("");

    for (const ButtonDefinition &button : d.lstButtons)
        add(buffer, StringId::SInsertButton,
            {button.Name, button.Position, button.toolbarName, button.Hint, button.Name});
    add(buffer, StringId::SEndBlock);

    add(buffer, StringId::SDestructorHead, {className});
    for (const TMenuDefinition &menu : d.lstMenus)
        add(buffer, StringId::SRemoveMenu, {fixedText(menu.Name)});
    for (const ButtonDefinition &button : d.lstButtons)
        add(buffer, StringId::SRemoveButton, {button.Name});
    if (d.isInteractive()) {
        add(buffer, StringId::SRemoveClient, {serverStem(d.edtSharedServer)});
        add(buffer, StringId::SEndBlock);
        if (d.cgbName) {
            add(buffer, StringId::SGetNameBody, {className, d.edtPluginName});
            add(buffer, StringId::SEndBlock);
        }
        if (d.cgbVersion) {
            add(buffer, StringId::SGetVersionBody, {className, d.SpinEdit3});
            add(buffer, StringId::SEndBlock);
        }
    } else {
        add(buffer, StringId::SEndBlock);
    }

    for (const TMenuDefinition &menu : d.lstMenus) {
        add(buffer, StringId::SMenuClickBody, {className, fixedText(menu.Name)});
        buffer.add("");
    }
    for (const ButtonDefinition &button : d.lstButtons) {
        add(buffer, StringId::SButtonClickBody, {className, button.Name});
        buffer.add("");
    }
    buffer.add("");
    add(buffer, StringId::SUnitEnd);
}

void BuildSimpleUnit(UnitBuffer &buffer, const PluginDescription &d) {
    const std::string &className = d.edtClassName;
    buffer.replace(formatString(StringId::SUnitHead, {moduleName(d.edtFileName), ""}));
    add(buffer, StringId::SClassHead, {className, ""});
    AddMenuFields(buffer, d);
    AddButtonFields(buffer, d);
    add(buffer, StringId::SPublicSimple);
    AddMenuClickDecls(buffer, d);
    AddButtonClickDecls(buffer, d);
    AddPluginEntry(buffer, d);
    add(buffer, StringId::SConstructorSimple, {className});
    AddImplementation(buffer, d);
}

void BuildInteractiveUnit(UnitBuffer &buffer, const PluginDescription &d) {
    const std::string &className = d.edtClassName;
    const std::string &server = d.edtSharedServer;
    const std::string stem = serverStem(server);
    // The shared unit gets a line of its own ahead of HalvexButton.
    buffer.replace(formatString(
        StringId::SUnitHead, {moduleName(d.edtFileName), moduleName(d.edtSharedUnit) + ",\r\n  "}));
    add(buffer, StringId::SClassHead, {className, "(" + d.edtSharedClientClass + ")"});
    add(buffer, StringId::SServerField, {stem, server});
    AddMenuFields(buffer, d);
    AddButtonFields(buffer, d);
    add(buffer, StringId::SPublicInteractive, {stem, server});
    if (d.cgbName)
        add(buffer, StringId::SGetNameDecl);
    if (d.cgbVersion)
        add(buffer, StringId::SGetVersionDecl);
    AddMenuClickDecls(buffer, d);
    AddButtonClickDecls(buffer, d);
    AddPluginEntry(buffer, d);
    add(buffer, StringId::SConstructorInteractive,
        {className, stem + ":", server, stem, server, stem});
    add(buffer, StringId::SInsertClient, {stem});
    AddImplementation(buffer, d);
}

std::string buildUnitText(const PluginDescription &d) {
    UnitBuffer buffer;
    if (d.isInteractive())
        BuildInteractiveUnit(buffer, d);
    else
        BuildSimpleUnit(buffer, d);
    return buffer.take();
}

std::string buildProjectText(const PluginDescription &d) {
    return formatString(
        StringId::SProjectText,
        {moduleName(d.edtProjName), moduleName(d.edtFileName), fileNamePart(d.edtFileName)});
}

std::string buildSharedUnitText(const PluginDescription &d) {
    UnitBuffer buffer;
    buffer.replace(
        formatString(StringId::SSharedHead, {moduleName(d.edtSharedUnit), d.edtSharedClientClass}));
    if (d.cgbName)
        add(buffer, StringId::SSharedGetName);
    if (d.cgbVersion)
        add(buffer, StringId::SSharedGetVersion);
    add(buffer, StringId::SSharedTail,
        {d.edtSharedServer, d.edtSharedClientClass, d.edtSharedClientClass});
    return buffer.take();
}

} // namespace halvex
