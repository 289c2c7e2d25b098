// The page checks on any description: each gives nothing or the message of the first entry or
// field that fails, in the order the wizard tests them; they change nothing and answer the
// same every time.
#include "FuzzDescription.h"
#include "generator/Checks.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using halvex::PluginDescription;
using Message = std::optional<std::string>;

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

Message expectedButtons(const PluginDescription &d) {
    for (const halvex::ButtonDefinition &b : d.lstButtons) {
        if (b.Name.empty())
            return "All Button's must have a name.";
        if (b.toolbarName.empty())
            return "All Buttons must belong to a toolbar.";
    }
    return std::nullopt;
}

Message expectedMenus(const PluginDescription &d) {
    // A menu text is what its field holds: up to its first zero.
    for (const halvex::MenuDefinition &m : d.lstMenus) {
        if (m.Name.empty() || m.Name[0] == '\0')
            return "All Menu's must have a name.";
        if (m.Caption.empty() || m.Caption[0] == '\0')
            return "All Menu's must have a caption.";
    }
    return std::nullopt;
}

Message expectedAdvanced(const PluginDescription &d) {
    if (d.edtSharedUnit.empty())
        return "You must specify a shared unit filename.";
    if (d.edtSharedClientClass.empty())
        return "You must specify the Shared Client Class name.";
    if (d.cgbName && d.edtPluginName.empty())
        return "You must specify a Plugin Name.";
    if (d.cgbVersion && d.SpinEdit3 < 1)
        return "Version must be greater than 0.";
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    halvex::fuzz::FuzzInput in(data, size);
    const PluginDescription d = halvex::fuzz::readDescription(in);
    const std::string before = halvex::fuzz::writeDescription(d);

    for (int round = 0; round < 2; ++round) {
        require(halvex::ValidateButtons(d) == expectedButtons(d), "ValidateButtons");
        require(halvex::ValidateMenus(d) == expectedMenus(d), "ValidateMenus");
        require(halvex::ValidateAdvanced(d) == expectedAdvanced(d), "ValidateAdvanced");
        require(halvex::checkUnitFileName(d) == (d.edtFileName.empty()
                                                     ? Message("Please select a valid file name.")
                                                     : std::nullopt),
                "checkUnitFileName");
    }
    require(halvex::fuzz::writeDescription(d) == before, "the checks change nothing");
    return 0;
}
