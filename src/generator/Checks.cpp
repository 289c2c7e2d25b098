/*
 * Decides whether a plugin description may go on to be generated, by testing its fields and by
 * looking button names up in a hash table. The page checks return the message for the first field
 * that fails, or an empty optional when all pass. The button name check first loads the form's own
 * names into a NameIndex, then adds the buttons in order, so that one lookup catches a clash with
 * either group. The index keeps views, not copies, so the description must stay unchanged while a
 * check runs.
 */
#include "generator/Checks.h"

#include "generator/StringTable.h"

#include <algorithm>
#include <bit>

namespace halvex {

namespace {

// A filled optional means refusal here, so a caller tests for a value to find a failure.
std::optional<std::string> fail(StringId id) {
    return std::string(loadString(id));
}

// Every named page, control and component of the form, apart by blanks (the wizard's tests
// hold the list to the form).
constexpr std::string_view kFormNames =
    "PageControl pgStyle pgButtons pgMenus pgAdvanced pgSettings rbSimple rbInteractive "
    "ControlBar1 Panel1 HalvexButton1 lstButtons lstMenus Button3 Button4 Button7 Button8 "
    "Edit1 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 SpinEdit1 SpinEdit2 SpinEdit3 edtSharedUnit "
    "cbCreateShare edtSharedClientClass edtSharedServer cgbName edtPluginName cgbVersion "
    "edtClassName edtFileName edtProjName Label1 Label2 Label3 Label4 Label5 Label6 Label7 "
    "Label8 Label9 Label10 Label11 Label12 Label13 Label14 Label15 Label16 Label17 Label18 "
    "Label19 Label20 btnPrevious btnNext btnFinish btnCancel Memo1 od HalvexAddinManager1";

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
    // The number counts only while cgbVersion is set: 0 is then refused and 1 passes.
    if (d.cgbVersion && d.SpinEdit3 < 1)
        return fail(StringId::SBadVersion);
    return std::nullopt;
}

std::optional<std::string> checkUnitFileName(const PluginDescription &d) {
    if (d.edtFileName.empty())
        return fail(StringId::SInvalidFileName);
    return std::nullopt;
}

bool isIdentifier(std::string_view name) {
    const auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    // The empty test must come first, since front() needs a character. "_a1" passes and "1a" does
    // not.
    return !name.empty() && letter(name.front()) &&
           std::all_of(name.begin() + 1, name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// The power of two lets add() wrap with a mask: 3 expected names give 8 slots, 0 give 2. The table
// never grows, so `expected` must cover the names added; the free slots that leaves are what ends
// an unsuccessful search.
NameIndex::NameIndex(std::size_t expected) : slots_(std::bit_ceil(2 * expected + 2)) {
    entries_.reserve(expected);
}

std::optional<std::size_t> NameIndex::add(std::string_view name, std::size_t number) {
    std::uint64_t hash = 14695981039346656037u; // FNV-1a of the small letters
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(lower(c))) * 1099511628211u;
    // The low bits choose the slot and the high half becomes the tag, so names that meet in one
    // slot can still differ by tag.
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot &slot = slots_[at];
        if (slot.entry == 0) {
            entries_.push_back({name, number});
            // Taken after the push, the size is the entry's place plus one, which keeps 0 free to
            // mean empty.
            slot = {tag, static_cast<std::uint32_t>(entries_.size())};
            return std::nullopt;
        }
        const Entry &entry = entries_[slot.entry - 1];
        // The sizes must agree before std::equal runs, as it reads as many characters from the
        // stored name as the new one has.
        if (slot.hash == tag && entry.name.size() == name.size() &&
            std::equal(name.begin(), name.end(), entry.name.begin(),
                       [](char x, char y) { return lower(x) == lower(y); }))
            return entry.number;
    }
}

std::optional<RefusedButtonName> checkButtonNames(const PluginDescription &d) {
    const std::span<const std::string_view> formNames = wizardFormNames();
    NameIndex taken(formNames.size() + d.lstButtons.size());
    for (std::string_view name : formNames)
        taken.add(name, 0);
    for (std::size_t i = 0; i < d.lstButtons.size(); ++i) {
        const std::string &name = d.lstButtons[i].Name;
        // Having a value is what refuses, so a form name's number 0 counts too: "label1" clashes
        // with Label1. Unnamed buttons are never added and so cannot clash with each other.
        if (!name.empty() && (!isIdentifier(name) || taken.add(name, i)))
            return RefusedButtonName{i, std::string(loadString(StringId::SButtonNameTaken))};
    }
    return std::nullopt;
}

std::span<const std::string_view> wizardFormNames() {
    static const std::vector<std::string_view> kNames = [] {
        std::vector<std::string_view> names;
        for (std::size_t at = 0; at < kFormNames.size();) {
            // After the last name find() gives npos, which is cut to the length; `at` then passes
            // the end and the loop stops.
            const std::size_t blank = std::min(kFormNames.find(' ', at), kFormNames.size());
            names.push_back(kFormNames.substr(at, blank - at));
            at = blank + 1;
        }
        return names;
    }();
    return kNames;
}

} // namespace halvex
