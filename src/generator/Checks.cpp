#include "generator/Checks.h"

#include "generator/StringTable.h"

namespace halvex {

namespace {

std::optional<std::string> fail(StringId id) {
    return std::string(loadString(id));
}

} // namespace

std::optional<std::string> ValidateButtons(const PluginDescription &d) {
    for (const ButtonDefinition &button : d.lstButtons) {
        if (button.Name.empty())
            return fail(StringId::SButtonNoName);
        if (button.toolbarName.empty())
            return fail(StringId::SButtonNoToolbar);
    }
    return std::nullopt;
}

std::optional<std::string> ValidateMenus(const PluginDescription &d) {
    for (const MenuDefinition &menu : d.lstMenus) {
        if (fieldText(menu.Name).empty())
            return fail(StringId::SMenuNoName);
        if (fieldText(menu.Caption).empty())
            return fail(StringId::SMenuNoCaption);
    }
    return std::nullopt;
}

std::optional<std::string> ValidateAdvanced(const PluginDescription &d) {
    // The shared unit's name is required even when no shared unit is written: the
    // Interactive unit names it in its uses clause either way.
    if (d.edtSharedUnit.empty())
        return fail(StringId::SNoSharedUnit);
    if (d.edtSharedClientClass.empty())
        return fail(StringId::SNoSharedClientClass);
    if (d.cgbName && d.edtPluginName.empty())
        return fail(StringId::SNoPluginName);
    if (d.cgbVersion && d.SpinEdit3 < 1)
        return fail(StringId::SBadVersion);
    return std::nullopt;
}

std::optional<std::string> CheckUnitFileName(const PluginDescription &d) {
    if (d.edtFileName.empty())
        return fail(StringId::SInvalidFileName);
    return std::nullopt;
}

} // namespace halvex
