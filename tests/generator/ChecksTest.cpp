/*
 * Tests the checks that are run on a plug-in description before anything is generated from it. The
 * page checks share one table: a case starts from a default description, changes a few answers and
 * expects either no message or one exact text. Many cases break two rules at once, because the
 * order in which the rules are tried decides which message the user sees. The rule for button
 * names has a table of its own, since it reports the position of the refused button as well as a
 * message.
 */
#include "generator/Checks.h"

#include "support/CaseNames.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace halvex {
namespace {

using Check = std::optional<std::string> (*)(const PluginDescription &);

// One row of the page check table. An expected value of nullopt means that the check passes.
struct CheckCase {
    const char *name;
    Check check;
    // Changes only the answers the case is about; the rest keep the defaults, which pass the
    // advanced check as they stand.
    std::function<void(PluginDescription &)> answers;
    std::optional<std::string> expected;
};

void PrintTo(const CheckCase &c, std::ostream *os) {
    *os << c.name;
}

class PageCheckTest : public ::testing::TestWithParam<CheckCase> {};

// Comparing the two optionals covers both outcomes: a message where none is expected fails, and so
// does a missing or different one.
TEST_P(PageCheckTest, FirstFailingTestGivesTheMessage) {
    const CheckCase &c = GetParam();
    PluginDescription d;
    c.answers(d);
    EXPECT_EQ(c.check(d), c.expected);
}

// Sets only the two fields the checks are tested on, toolbar and name in that order, and leaves
// the others at 0 and empty.
ButtonDefinition button(std::string toolbar, std::string name) {
    return {std::move(toolbar), std::move(name), 0, ""};
}

// These are compared character for character, apostrophes included, so a change of wording in the
// checks has to be made here too.
const std::string kButtonName = "All Button's must have a name.";
const std::string kButtonToolbar = "All Buttons must belong to a toolbar.";
const std::string kMenuName = "All Menu's must have a name.";
const std::string kMenuCaption = "All Menu's must have a caption.";
const std::string kSharedUnit = "You must specify a shared unit filename.";
const std::string kClientClass = "You must specify the Shared Client Class name.";
const std::string kPluginName = "You must specify a Plugin Name.";
const std::string kVersion = "Version must be greater than 0.";

// The advanced cases pin down a chain: shared unit, client class, plug-in name, version. Each of
// the first three also breaks the next rule in the chain, so swapping two neighbouring rules makes
// a case fail.
INSTANTIATE_TEST_SUITE_P(
    Checks, PageCheckTest,
    ::testing::Values(
        CheckCase{"no buttons", ValidateButtons, [](PluginDescription &) {}, std::nullopt},
        CheckCase{"complete buttons", ValidateButtons,
                  [](PluginDescription &d) {
                      // A single blank counts as text for both fields, since the check looks for
                      // empty strings and trims nothing.
                      d.lstButtons = {button("Standard Toolbar", "btnA"), button(" ", " ")};
                  },
                  std::nullopt},
        CheckCase{"name before toolbar on one entry", ValidateButtons,
                  [](PluginDescription &d) {
                      // The second entry lacks both, and the name is asked for first. The complete
                      // first entry shows that the check goes on past a good one.
                      d.lstButtons = {button("Standard Toolbar", "btnA"), button("", "")};
                  },
                  kButtonName},
        CheckCase{"first entry's toolbar wins over second entry's name", ValidateButtons,
                  [](PluginDescription &d) {
                      // Entries are finished one at a time. A check that went through all names
                      // before any toolbar would report the second entry's name here.
                      d.lstButtons = {button("", "btnA"), button("Standard Toolbar", "")};
                  },
                  kButtonToolbar},
        CheckCase{"no menus", ValidateMenus, [](PluginDescription &) {}, std::nullopt},
        CheckCase{
            "blank texts are not empty", ValidateMenus,
            [](PluginDescription &d) { d.lstMenus = {makeMenuDefinition(" ", " ", 0, "", "")}; },
            std::nullopt},
        CheckCase{"first menu's caption wins over second menu's name", ValidateMenus,
                  [](PluginDescription &d) {
                      // The same order as for buttons: the first menu's missing caption is found
                      // before the second menu's missing name.
                      d.lstMenus = {makeMenuDefinition("mnuA", "", 0, "", ""),
                                    makeMenuDefinition("", "B", 0, "", "")};
                  },
                  kMenuCaption},
        CheckCase{
            "name before caption on one entry", ValidateMenus,
            [](PluginDescription &d) { d.lstMenus = {makeMenuDefinition("", "", 0, "", "")}; },
            kMenuName},
        CheckCase{"advanced defaults", ValidateAdvanced, [](PluginDescription &) {}, std::nullopt},
        CheckCase{"shared unit required without creating it", ValidateAdvanced,
                  [](PluginDescription &d) {
                      // Turning creation off does not lift the need for a file name.
                      d.cbCreateShare = false;
                      d.edtSharedUnit.clear();
                      d.edtSharedClientClass.clear();
                  },
                  kSharedUnit},
        CheckCase{"client class", ValidateAdvanced,
                  [](PluginDescription &d) {
                      d.edtSharedClientClass.clear();
                      d.cgbName = true;
                      d.edtPluginName.clear();
                  },
                  kClientClass},
        CheckCase{"empty server class passes", ValidateAdvanced,
                  [](PluginDescription &d) { d.edtSharedServer.clear(); }, std::nullopt},
        CheckCase{"plug-in name when name support is on", ValidateAdvanced,
                  [](PluginDescription &d) {
                      // Name support makes the plug-in name required. The version is wrong as
                      // well, but comes later in the chain.
                      d.cgbName = true;
                      d.edtPluginName.clear();
                      d.cgbVersion = true;
                      d.SpinEdit3 = 0;
                  },
                  kPluginName},
        CheckCase{"empty plug-in name passes while name support is off", ValidateAdvanced,
                  [](PluginDescription &d) { d.edtPluginName.clear(); }, std::nullopt},
        CheckCase{"version 0 while version support is on", ValidateAdvanced,
                  [](PluginDescription &d) {
                      // The version is looked at only while this is on; a later case keeps 0 with
                      // it off and passes.
                      d.cgbVersion = true;
                      d.SpinEdit3 = 0;
                  },
                  kVersion},
        CheckCase{"negative version", ValidateAdvanced,
                  [](PluginDescription &d) {
                      d.cgbVersion = true;
                      // Shows that the rule is a comparison with 0 and not a test for 0 alone.
                      d.SpinEdit3 = -5;
                  },
                  kVersion},
        CheckCase{"version 0 passes while version support is off", ValidateAdvanced,
                  [](PluginDescription &d) { d.SpinEdit3 = 0; }, std::nullopt},
        CheckCase{"version 1 passes", ValidateAdvanced,
                  [](PluginDescription &d) {
                      d.cgbVersion = true;
                      // The smallest version that passes.
                      d.SpinEdit3 = 1;
                  },
                  std::nullopt},
        CheckCase{"empty unit file name", checkUnitFileName,
                  [](PluginDescription &d) { d.edtFileName.clear(); },
                  std::string("Please select a valid file name.")},
        CheckCase{"unit file name of spaces passes", checkUnitFileName,
                  [](PluginDescription &d) { d.edtFileName = "   "; }, std::nullopt}),
    testing::NamedBy<&CheckCase::name>{});

// The button editor's rule for names, which the command line applies as the editor would: the
// first button refused, or none.
struct ButtonNameCase {
    const char *name;
    std::vector<std::string> names;
    // Counted from 0; empty when all the names are accepted.
    std::optional<std::size_t> refused;
};

void PrintTo(const ButtonNameCase &c, std::ostream *os) {
    *os << c.name;
}

class ButtonNameTest : public ::testing::TestWithParam<ButtonNameCase> {};

// The buttons are added in the order of the table, so the reported index can be compared directly
// with the expected one.
TEST_P(ButtonNameTest, RefusesAsTheEditorDoes) {
    const ButtonNameCase &c = GetParam();
    PluginDescription d;
    for (const std::string &name : c.names)
        d.lstButtons.push_back(button("Standard Toolbar", name));
    const std::optional<RefusedButtonName> refused = checkButtonNames(d);
    // Has to stop the test on a mismatch, because the block below reads c.refused whenever a
    // refusal came back.
    ASSERT_EQ(refused.has_value(), c.refused.has_value());
    if (refused) {
        EXPECT_EQ(refused->index, *c.refused);
        // The text is the same for every kind of refusal, also for a name that is no identifier,
        // such as one starting with a digit.
        EXPECT_EQ(refused->message, "A Button with the same name already exists");
    }
}

// Of two equal names the later one is refused: BtnA at index 2 clashes with btnA at index 0, as
// letter case is ignored. Names already taken by the form are refused in the same way, so PGMENUS
// fails in capitals too. Two empty names do not count as duplicates.
INSTANTIATE_TEST_SUITE_P(
    Names, ButtonNameTest,
    ::testing::Values(ButtonNameCase{"distinct identifiers", {"btnA", "btn", "_b9", "BTN_2"}, {}},
                      ButtonNameCase{"same but for case", {"btnA", "btnB", "BtnA"}, 2},
                      ButtonNameCase{"blank inside", {"btn A"}, 0},
                      ButtonNameCase{"digit first", {"btnA", "1st"}, 1},
                      ButtonNameCase{"not ASCII", {"\xC3\x84gent"}, 0},
                      ButtonNameCase{"a control of the form", {"edit1"}, 0},
                      ButtonNameCase{"a page of the form", {"btnA", "PGMENUS"}, 1},
                      ButtonNameCase{"a component of the form", {"Od"}, 0},
                      ButtonNameCase{"empty names are the page check's", {"", "", "btnA"}, {}}),
    testing::NamedBy<&ButtonNameCase::name>{});

} // namespace
} // namespace halvex
