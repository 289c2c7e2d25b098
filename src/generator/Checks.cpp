#include "generator/Checks.h"

#include "generator/StringTable.h"

namespace halvex {

namespace {

std::optional<std::string> fail(StringId id) {
    return std::string(loadString(id));
}

bool emptyField(std::string_view text) {
    return fieldText(text).empty();
}

// The checks over the lists read them by iterating, so the same code serves both forms of the
// description.

template <class Description> std::optional<std::string> validateButtons(const Description &d) {
    for (const auto &button : d.lstButtons) {
        if (button.Name.empty())
            return fail(StringId::SButtonNoName);
        if (button.toolbarName.empty())
            return fail(StringId::SButtonNoToolbar);
    }
    return std::nullopt;
}

template <class Description> std::optional<std::string> validateMenus(const Description &d) {
    for (const auto &menu : d.lstMenus) {
        if (emptyField(menu.Name))
            return fail(StringId::SMenuNoName);
        if (emptyField(menu.Caption))
            return fail(StringId::SMenuNoCaption);
    }
    return std::nullopt;
}

std::optional<std::string> validateAdvanced(const PluginSettings &d) {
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

std::optional<std::string> checkUnitFileName(const PluginSettings &d) {
    if (d.edtFileName.empty())
        return fail(StringId::SInvalidFileName);
    return std::nullopt;
}

} // namespace

std::optional<std::string> ValidateButtons(const PluginDescription &d) {
    return validateButtons(d);
}

std::optional<std::string> ValidateButtons(const PackedDescription &d) {
    return validateButtons(d);
}

std::optional<std::string> ValidateMenus(const PluginDescription &d) {
    return validateMenus(d);
}

std::optional<std::string> ValidateMenus(const PackedDescription &d) {
    return validateMenus(d);
}

std::optional<std::string> ValidateAdvanced(const PluginDescription &d) {
    return validateAdvanced(d);
}

std::optional<std::string> ValidateAdvanced(const PackedDescription &d) {
    return validateAdvanced(d);
}

std::optional<std::string> CheckUnitFileName(const PluginDescription &d) {
    return checkUnitFileName(d);
}

std::optional<std::string> CheckUnitFileName(const PackedDescription &d) {
    return checkUnitFileName(d);
}

} // namespace halvex
