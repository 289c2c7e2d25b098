#include "generator/Generator.h"

#include "generator/Utf8.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace halvex {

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

void UnitBuffer::grow(std::size_t more) {
    const std::size_t room = std::max(size_ + more, 2 * room_);
    std::unique_ptr<char[]> bytes(new char[room]);
    if (size_ > 0)
        std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    room_ = room;
}

void UnitBuffer::replace(std::string_view head) {
    if (drained_)
        throw std::logic_error("a drained buffer cannot be replaced");
    if (counting_) {
        counted_ = head.size();
        return;
    }
    size_ = 0;
    reserve(head.size());
    if (!head.empty())
        std::memcpy(bytes_.get(), head.data(), head.size());
    size_ = head.size();
    drainWhenFull();
}

void UnitBuffer::add(std::string_view piece) {
    if (counting_) {
        counted_ += piece.size() + 2;
        return;
    }
    reserve(piece.size() + 2);
    char *out = bytes_.get() + size_;
    if (!piece.empty())
        std::memcpy(out, piece.data(), piece.size());
    std::memcpy(out + piece.size(), "\r\n", 2);
    size_ += piece.size() + 2;
    drainWhenFull();
}

void UnitBuffer::finish() {
    if (drain_)
        drainAll();
}

void UnitBuffer::drainAll() {
    drained_ = true;
    if (size_ == 0)
        return;
    drain_(text());
    size_ = 0;
}

// The section writers and builders read the description's lists by iterating them, so the same
// code serves the wizard's description and the command line's packed one.

template <class Description> void AddMenuFields(UnitBuffer &buffer, const Description &d) {
    for (const auto &menu : d.lstMenus)
        buffer.add<StringId::SMenuField>(fieldText(menu.Name));
}

template <class Description> void AddButtonFields(UnitBuffer &buffer, const Description &d) {
    for (const auto &button : d.lstButtons)
        buffer.add<StringId::SButtonField>(button.Name);
}

template <class Description> void AddMenuClickDecls(UnitBuffer &buffer, const Description &d) {
    for (const auto &menu : d.lstMenus)
        buffer.add<StringId::SMenuClickDecl>(fieldText(menu.Name));
}

template <class Description> void AddButtonClickDecls(UnitBuffer &buffer, const Description &d) {
    for (const auto &button : d.lstButtons)
        buffer.add<StringId::SButtonClickDecl>(button.Name);
}

void AddPluginEntry(UnitBuffer &buffer, const PluginSettings &d) {
    const std::string instance = instanceVariableName(d.edtClassName);
    buffer.add<StringId::SInterfaceTail>(instance, d.edtClassName);
    if (d.isInteractive())
        buffer.add<StringId::SEntryInteractive>(instance, instance, d.edtClassName,
                                                d.edtSharedServer);
    else
        buffer.add<StringId::SEntrySimple>(instance, instance, d.edtClassName);
}

namespace {

// The implementation in two parts, so that large units can be built on two threads: the
// insertions of the constructor, then the rest from the destructor on.
template <class Description> void addInsertions(UnitBuffer &buffer, const Description &d) {
    std::string handler, indented; // reused from menu to menu
    for (const auto &menu : d.lstMenus) {
        const std::string_view name = fieldText(menu.Name);
        const std::string_view parent = fieldText(menu.ParentName);
        const std::string_view caption = fieldText(menu.Caption);
        handler.assign(name).append("MenuClick");
        if (parent.empty()) {
            buffer.add<StringId::SInsertMenu>(name, menu.Position, "nil", caption, handler);
        } else {
            // The insertion stands under the generated "if", two spaces deeper.
            indented.assign("  ").append(name);
            buffer.add<StringId::SFindParentMenu>(parent);
            buffer.add<StringId::SInsertMenu>(indented, menu.Position, parent, caption, handler);
        }
        buffer.add<StringId::SSetMenuHint>(name, fieldText(menu.Hint));
    }
    buffer.add("");

    for (const auto &button : d.lstButtons)
        buffer.add<StringId::SInsertButton>(button.Name, button.Position, button.toolbarName,
                                            button.Hint, button.Name);
    buffer.add<StringId::SEndBlock>();
}

template <class Description> void addDestructorOn(UnitBuffer &buffer, const Description &d) {
    const std::string &className = d.edtClassName;
    buffer.add<StringId::SDestructorHead>(className);
    for (const auto &menu : d.lstMenus)
        buffer.add<StringId::SRemoveMenu>(fieldText(menu.Name));
    for (const auto &button : d.lstButtons)
        buffer.add<StringId::SRemoveButton>(button.Name);
    if (d.isInteractive()) {
        buffer.add<StringId::SRemoveClient>(serverStem(d.edtSharedServer));
        buffer.add<StringId::SEndBlock>();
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

    for (const auto &menu : d.lstMenus) {
        buffer.add<StringId::SMenuClickBody>(className, fieldText(menu.Name));
        buffer.add("");
    }
    for (const auto &button : d.lstButtons) {
        buffer.add<StringId::SButtonClickBody>(className, button.Name);
        buffer.add("");
    }
    buffer.add("");
    buffer.add<StringId::SUnitEnd>();
}

} // namespace

template <class Description> void AddImplementation(UnitBuffer &buffer, const Description &d) {
    addInsertions(buffer, d);
    addDestructorOn(buffer, d);
}

namespace {

// What each style's unit has before its implementation.
template <class Description> void addSimpleHead(UnitBuffer &buffer, const Description &d) {
    const std::string &className = d.edtClassName;
    buffer.replace(formatString(StringId::SUnitHead, {moduleName(d.edtFileName), ""}));
    buffer.add<StringId::SClassHead>(className, "");
    AddMenuFields(buffer, d);
    AddButtonFields(buffer, d);
    buffer.add<StringId::SPublicSimple>();
    AddMenuClickDecls(buffer, d);
    AddButtonClickDecls(buffer, d);
    AddPluginEntry(buffer, d);
    buffer.add<StringId::SConstructorSimple>(className);
}

template <class Description> void addInteractiveHead(UnitBuffer &buffer, const Description &d) {
    const std::string &className = d.edtClassName;
    const std::string &server = d.edtSharedServer;
    const std::string stem = serverStem(server);
    // The shared unit gets a line of its own ahead of HalvexButton.
    buffer.replace(formatString(
        StringId::SUnitHead, {moduleName(d.edtFileName), moduleName(d.edtSharedUnit) + ",\r\n  "}));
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
    buffer.add<StringId::SInsertClient>(stem);
}

template <class Description> void buildUnitOf(UnitBuffer &buffer, const Description &d) {
    if (d.isInteractive())
        BuildInteractiveUnit(buffer, d);
    else
        BuildSimpleUnit(buffer, d);
}

} // namespace

template <class Description> void BuildSimpleUnit(UnitBuffer &buffer, const Description &d) {
    addSimpleHead(buffer, d);
    AddImplementation(buffer, d);
}

template <class Description> void BuildInteractiveUnit(UnitBuffer &buffer, const Description &d) {
    addInteractiveHead(buffer, d);
    AddImplementation(buffer, d);
}

void buildUnitFirstPart(UnitBuffer &buffer, const PackedDescription &d) {
    if (d.isInteractive())
        addInteractiveHead(buffer, d);
    else
        addSimpleHead(buffer, d);
    addInsertions(buffer, d);
}

void buildUnitSecondPart(UnitBuffer &buffer, const PackedDescription &d) {
    addDestructorOn(buffer, d);
}

// Both forms of the description.
#define HALVEX_UNIT_WRITERS(Description)                                                           \
    template void AddMenuFields(UnitBuffer &, const Description &);                                \
    template void AddButtonFields(UnitBuffer &, const Description &);                              \
    template void AddMenuClickDecls(UnitBuffer &, const Description &);                            \
    template void AddButtonClickDecls(UnitBuffer &, const Description &);                          \
    template void AddImplementation(UnitBuffer &, const Description &);                            \
    template void BuildSimpleUnit(UnitBuffer &, const Description &);                              \
    template void BuildInteractiveUnit(UnitBuffer &, const Description &);
HALVEX_UNIT_WRITERS(PluginDescription)
HALVEX_UNIT_WRITERS(PackedDescription)
#undef HALVEX_UNIT_WRITERS

void buildUnit(UnitBuffer &buffer, const PluginDescription &d) {
    buildUnitOf(buffer, d);
}

void buildUnit(UnitBuffer &buffer, const PackedDescription &d) {
    buildUnitOf(buffer, d);
}

void buildProject(UnitBuffer &buffer, const PluginSettings &d) {
    buffer.replace(
        formatString(StringId::SProjectText, {moduleName(d.edtProjName), moduleName(d.edtFileName),
                                              fileNamePart(d.edtFileName)}));
}

void buildSharedUnit(UnitBuffer &buffer, const PluginSettings &d) {
    buffer.replace(
        formatString(StringId::SSharedHead, {moduleName(d.edtSharedUnit), d.edtSharedClientClass}));
    if (d.cgbName)
        buffer.add<StringId::SSharedGetName>();
    if (d.cgbVersion)
        buffer.add<StringId::SSharedGetVersion>();
    buffer.add<StringId::SSharedTail>(d.edtSharedServer, d.edtSharedClientClass,
                                      d.edtSharedClientClass);
}

namespace {

template <class Build> std::string whole(Build build, const PluginDescription &d) {
    UnitBuffer buffer;
    build(buffer, d);
    return buffer.take();
}

} // namespace

std::string buildUnitText(const PluginDescription &d) {
    return whole([](UnitBuffer &buffer, const PluginDescription &of) { buildUnit(buffer, of); }, d);
}

std::string buildProjectText(const PluginDescription &d) {
    return whole(buildProject, d);
}

std::string buildSharedUnitText(const PluginDescription &d) {
    return whole(buildSharedUnit, d);
}

} // namespace halvex
