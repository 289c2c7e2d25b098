#pragma once

#include "generator/PluginDescription.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

// The page checks: each stops at the first thing missing and returns its message, or nothing
// when the page may be left. They only read.
std::optional<std::string> ValidateButtons(const PluginDescription &d);
std::optional<std::string> ValidateMenus(const PluginDescription &d);
std::optional<std::string> ValidateAdvanced(const PluginDescription &d);
// Finish's own check: only an empty unit file name fails.
std::optional<std::string> checkUnitFileName(const PluginDescription &d);

// A letter or underscore, then letters, digits or underscores: the names the button editor
// takes, and the names Pascal takes.
bool isIdentifier(std::string_view name);

// Names as Pascal and the wizard's form compare them, the case of ASCII letters aside: each
// name added is told the number of the first one added before it that is the same. An open
// table of small slots, since answers may hold a few hundred thousand names. The texts must
// outlive the index.
class NameIndex {
public:
    explicit NameIndex(std::size_t expected);

    // The number of the same name added before, if there is one; else keeps this name under
    // `number`.
    std::optional<std::size_t> add(std::string_view name, std::size_t number);

private:
    struct Slot {
        std::uint32_t hash = 0;  // the name's hash, to compare names only where it agrees
        std::uint32_t entry = 0; // 1 + the entry's place; 0 for an empty slot
    };
    struct Entry {
        std::string_view name;
        std::size_t number;
    };
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
};

// The button editor's rule for a name: an identifier that no component of the wizard's form
// and no button before it carries, compared without regard to case. The first button that
// breaks it, with the one message the editor gives for every refusal. A button without a name
// never got past the editor either; that one is left to ValidateButtons.
struct RefusedButtonName {
    std::size_t index;
    std::string message;
};
std::optional<RefusedButtonName> checkButtonNames(const PluginDescription &d);

// The names of the wizard form's own pages, controls and components, which a button may not
// take.
std::span<const std::string_view> wizardFormNames();

} // namespace halvex
