// The component name the tool services give an inserted menu item, on any caption under any
// parent a host can have (no parent, or one whose name was accepted): none of the removed
// characters and nothing outside ASCII is left in it, it keeps the order of what it keeps, and
// the same caption and parent give the same name (a separator's only differ in the counter,
// which goes up by one).
//   flags (1 byte: bit 0 a parent), the parent's name, the caption; texts as in
//   FuzzDescription.h (a 2-byte length and the bytes).
#include "FuzzDescription.h"
#include "addin/ToolServices.h"
#include "platform/Component.h"
#include "platform/Menus.h"

#include <QApplication>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using halvex::THToolServicesMain;

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

constexpr std::string_view kRemoved = " .'\"-<,>@;:]}[{#~=+_)(*&^%$!\\|";

bool isSubsequence(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (const char c : whole)
        if (at < part.size() && part[at] == c)
            ++at;
    return at == part.size();
}

// The name without the separator number at its end, and the number (-1 when there is none).
std::pair<std::string, long long> splitCounter(const std::string &name) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    if (digits == name.size() || name.size() - digits > 10)
        return {name, -1};
    return {name.substr(0, digits), std::stoll(name.substr(digits))};
}

} // namespace

// Menu items are actions, which need the application object.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    halvex::fuzz::FuzzInput in(data, size);
    const bool withParent = in.byte() & 1;
    const std::string parentName = in.text();
    const std::string caption = in.text();

    std::unique_ptr<halvex::TMenuItem> parent;
    if (withParent) {
        parent = std::make_unique<halvex::TMenuItem>();
        try {
            parent->SetName(parentName);
        } catch (const halvex::EComponentError &) {
            return 0; // no item of a host has that name
        }
    }

    const std::string name = THToolServicesMain::MakeMenuName(caption, parent.get());
    for (const char c : name) {
        require(kRemoved.find(c) == std::string_view::npos, "no removed character remains");
        require(static_cast<unsigned char>(c) < 0x80, "nothing outside ASCII remains");
    }

    const std::string prefix = parent ? parent->Name() : std::string("mnu");
    const std::string again = THToolServicesMain::MakeMenuName(caption, parent.get());
    if (caption == "-") {
        const auto [base, number] = splitCounter(name);
        const auto [baseAgain, numberAgain] = splitCounter(again);
        require(number > 0 && numberAgain == number + 1, "each separator takes the next number");
        require(base == baseAgain, "separators differ only in their number");
        require(isSubsequence(base, prefix + "SepBar"), "a separator's name keeps its order");
    } else {
        require(name == again, "the same caption and parent give the same name");
        require(isSubsequence(name, prefix + caption), "the name keeps the order of its text");
    }
    return 0;
}
