/*
 * Collects warning texts for answers that would break the generated source, one function for the
 * Pascal output and one for the C++ output. Both only read the description and return the warnings
 * in the order they were found: single answers first, then menus, then buttons. Menus and buttons
 * share one running number, so a name used in both lists is caught as a duplicate, and the number
 * is turned back into a list and index when a warning is worded. The Pascal side also records
 * which files an answer affects, and a warning that affects none is dropped.
 */
#include "cli/NameWarnings.h"

#include "cli/AnswersJson.h"
#include "generator/Checks.h"
#include "generator/CppAddin.h"
#include "generator/Generator.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace halvex {

namespace {

// The words Free Pascal reserves in its Delphi mode, which no name may be, between blanks.
constexpr std::string_view kReserved =
    " and array as asm begin case class const constructor destructor dispinterface div do downto"
    " else end except exports file finalization finally for function goto if implementation in"
    " inherited initialization interface is label library mod nil not object of or otherwise"
    " packed procedure program property raise record repeat resourcestring set shl shr string"
    " then threadvar to try type unit until uses var while with xor ";

// Why a name cannot stand where Pascal wants an identifier, or nothing when it can.
std::optional<std::string> notAnIdentifier(std::string_view name) {
    if (!isIdentifier(name))
        return "not a Pascal identifier";
    // Reserved words are letters alone.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); })) {
        // The blanks on both sides make the search match whole words: "nd" becomes " nd " and is
        // not found inside " and ".
        std::string word = " " + std::string(name) + " ";
        // Pascal ignores letter case, so "Begin" must be looked up as "begin". The arithmetic is
        // enough because the test above let through only A to Z and a to z.
        std::transform(word.begin(), word.end(), word.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (kReserved.find(word) != std::string_view::npos)
            return "a word Pascal reserves";
    }
    return std::nullopt;
}

// The files of the description that a warning's answer breaks, as the warning says them.
struct Files {
    bool unit = false, project = false, shared = false;

    // Joins the names as prose: two give "the plug-in unit and the library project", three put a
    // comma after the first and " and " before the last. With no flag set the text is empty, which
    // is why callers test any() first.
    std::string phrase() const {
        std::vector<const char *> names;
        if (unit)
            names.push_back("the plug-in unit");
        if (project)
            names.push_back("the library project");
        if (shared)
            names.push_back("the shared unit");
        std::string text;
        for (std::size_t i = 0; i < names.size(); ++i)
            text += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        return text;
    }
    bool any() const { return unit || project || shared; }
};

// An empty key names the item itself: ("menus", 2, "name") gives menus[2].name, while ("menus", 2,
// "") gives menus[2]. Indexes count from zero.
std::string itemAnswer(const char *list, std::size_t index, const char *key) {
    return std::string(list) + "[" + std::to_string(index) + "]" + (*key ? "." : "") + key;
}

} // namespace

std::vector<std::string> nameWarnings(const PluginDescription &d) {
    std::vector<std::string> out;
    const auto add = [&](const std::string &answer, std::string_view value, const std::string &why,
                         Files files) {
        // Callers may pass a set with no file in it when the answer is not used in this
        // configuration; the warning is then left out.
        if (files.any())
            out.push_back("warning: " + answer + " " + jsonQuoted(value) + " " + why + "; " +
                          files.phrase() + " will not compile");
    };
    // A name Pascal reads as an identifier as it stands.
    const auto name = [&](const std::string &answer, std::string_view value, Files files) {
        if (const auto why = notAnIdentifier(value))
            add(answer, value, "is " + *why, files);
    };
    // A name taken from part of the answer: the unit name of a file name, the instance
    // variable of a class name. A file without a name is not written at all.
    const auto derived = [&](const std::string &answer, std::string_view value,
                             const std::string &what, std::string_view part, Files files) {
        if (value.empty())
            return;
        if (const auto why = notAnIdentifier(part))
            add(answer, value, "gives " + what + " " + jsonQuoted(part) + ", which is " + *why,
                files);
    };
    const auto apostrophe = [](std::string_view text) {
        return text.find('\'') != std::string_view::npos;
    };
    const std::string kApostrophe =
        "holds an apostrophe, which ends the Pascal string it stands in";

    const Files unit{true, false, false};
    const bool interactive = d.isInteractive();
    derived("unitFile", d.edtFileName, "the unit name", moduleName(d.edtFileName),
            {true, true, false});
    derived("projectFile", d.edtProjName, "the project name", moduleName(d.edtProjName),
            {false, true, false});
    name("className", d.edtClassName, unit);
    // Checked only when the class name itself passes, so that one bad name does not give two
    // warnings. A good class name can still fail here: TEnd is an identifier, but less its first
    // character it is End, a reserved word.
    if (!notAnIdentifier(d.edtClassName))
        derived("className", d.edtClassName,
                "the instance variable (the class name less its first character)",
                instanceVariableName(d.edtClassName), unit);
    // The shared names count against the plug-in unit only when the plug-in is interactive, and
    // against the shared unit only when that is to be created. When neither holds, the three
    // checks below add nothing.
    const Files shared{interactive, false, d.cbCreateShare};
    derived("sharedUnit", d.edtSharedUnit, "the unit name", moduleName(d.edtSharedUnit), shared);
    name("sharedClientClass", d.edtSharedClientClass, shared);
    name("sharedServerClass", d.edtSharedServer, shared);
    if (interactive && d.cgbName && apostrophe(d.edtPluginName))
        add("pluginName", d.edtPluginName, kApostrophe, unit);

    // The menus' and buttons' names are fields of one class, and Pascal does not tell case
    // apart: the first item of each name, by its list and place.
    NameIndex fields(d.lstMenus.size() + d.lstButtons.size());
    // Menus are numbered first, then buttons.
    const auto item = [&](std::size_t number, const char *key) {
        return number < d.lstMenus.size() ? itemAnswer("menus", number, key)
                                          : itemAnswer("buttons", number - d.lstMenus.size(), key);
    };
    // A name that is no identifier is reported for that alone and is not entered in the index, so
    // repeating it gives the same warning again rather than one about a duplicate.
    const auto field = [&](std::size_t number, std::string_view value) {
        if (notAnIdentifier(value))
            name(item(number, "name"), value, unit);
        else if (const std::optional<std::size_t> first = fields.add(value, number))
            add(item(number, "name"), value, "is also the name of " + item(*first, ""), unit);
    };
    const auto quoted = [&](std::size_t number, const char *key, std::string_view value) {
        if (apostrophe(value))
            add(item(number, key), value, kApostrophe, unit);
    };
    for (std::size_t i = 0; i < d.lstMenus.size(); ++i) {
        const MenuDefinition &menu = d.lstMenus[i];
        field(i, fieldText(menu.Name));
        quoted(i, "caption", fieldText(menu.Caption));
        quoted(i, "hint", fieldText(menu.Hint));
        quoted(i, "parent", fieldText(menu.ParentName));
    }
    for (std::size_t i = 0; i < d.lstButtons.size(); ++i) {
        const ButtonDefinition &button = d.lstButtons[i];
        // Buttons go on counting where the menus stop, as item() expects; with two menus the first
        // button is number 2.
        const std::size_t number = d.lstMenus.size() + i;
        field(number, button.Name);
        quoted(number, "toolbar", button.toolbarName);
        quoted(number, "hint", button.Hint);
    }
    return out;
}

std::vector<std::string> cppNameWarnings(const PluginDescription &d,
                                         const std::string &sourcePath) {
    std::vector<std::string> out;
    // There is no file set here: the caller says what breaks, and each call adds a warning.
    const auto add = [&](const std::string &answer, std::string_view value, const std::string &why,
                         const char *breaks) {
        out.push_back("warning: " + answer + " " + jsonQuoted(value) + " " + why + "; " + breaks);
    };
    constexpr const char *kSource = "the add-in source will not compile";
    constexpr const char *kProject = "the CMake project will not configure";

    if (const auto why = notACppIdentifier(d.edtClassName))
        add("className", d.edtClassName, "is " + *why, kSource);
    const std::string target = cppTargetName(d);
    // Tested character by character without regard to locale: "my-tool_1.0" passes, "my tool"
    // fails at the blank. An empty target fails too, but it is reported only when a project file
    // name was given.
    const bool targetTaken =
        !target.empty() && std::all_of(target.begin(), target.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '.' || c == '+' || c == '-';
        });
    if (!d.edtProjName.empty() && !targetTaken)
        add("projectFile", d.edtProjName,
            "gives the target name " + jsonQuoted(target) +
                ", which CMake does not take (letters, digits and _ . + - only)",
            kProject);
    // A list separator inside a name splits it into two source files.
    if (sourcePath.find(';') != std::string::npos)
        add("unitFile", d.edtFileName, "gives a source file name with a ';' in it", kProject);

    // Members of one class: every menu and button name, letter case told apart.
    std::unordered_map<std::string_view, std::size_t> first;
    const auto item = [&](std::size_t number) {
        return number < d.lstMenus.size() ? itemAnswer("menus", number, "")
                                          : itemAnswer("buttons", number - d.lstMenus.size(), "");
    };
    // The map keeps views, so the text behind each name must outlive it. emplace leaves an
    // existing entry alone, so if items 0, 2 and 5 share a name, both later ones point back to
    // item 0. Open and open are two different names here, unlike in the Pascal check.
    const auto field = [&](std::size_t number, std::string_view value) {
        const std::string answer = item(number) + ".name";
        if (const auto why = notACppIdentifier(value))
            add(answer, value, "is " + *why, kSource);
        else if (const auto [at, added] = first.emplace(value, number); !added)
            add(answer, value, "is also the name of " + item(at->second), kSource);
    };
    for (std::size_t i = 0; i < d.lstMenus.size(); ++i)
        field(i, fieldText(d.lstMenus[i].Name));
    for (std::size_t i = 0; i < d.lstButtons.size(); ++i)
        field(d.lstMenus.size() + i, d.lstButtons[i].Name);
    return out;
}

} // namespace halvex
