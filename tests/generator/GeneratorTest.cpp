/*
 * Checks the texts the generator builds in memory: names derived from file and class names, string
 * table templates filled with arguments, and the unit, project and shared unit made from a
 * PluginDescription. The builder tests change a few answers in a default or tools description and
 * then look for exact lines, longer fragments or the absence of words. Longer fragments are used
 * where the order of lines or the blank lines between them matter. Which arguments a template
 * accepts is settled by static_assert, so a mistake there stops the build and not a test run.
 */
#include "generator/Generator.h"

#include "TestSupport.h"
#include "generator/StringTable.h"
#include "generator/Utf8.h"
#include "support/CaseNames.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace halvex {
namespace {

using test::golden;
using test::toolsDescription;

// Whether the unit text holds this exact line (CR LF terminated, preceded by a line break).
::testing::AssertionResult hasLine(const std::string &text, const std::string &line) {
    // The line break put in front lets the very first line match as well. Asking for a break on
    // both sides keeps a longer line that merely contains the text from counting.
    if (("\r\n" + text).find("\r\n" + line + "\r\n") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line \"" << line << "\" in\n" << text;
}

struct NameCase {
    const char *label;
    std::string fileName;
    std::string part;
    std::string module;
};

void PrintTo(const NameCase &c, std::ostream *os) {
    *os << c.label;
}

class DerivedNameTest : public ::testing::TestWithParam<NameCase> {};

// The module name is the file name part without its last four characters, whatever they are:
// "Tools.p" gives "Too", and four characters or fewer give an empty name. No dot is looked for.
TEST_P(DerivedNameTest, FileNamePartAndModuleName) {
    const NameCase &c = GetParam();
    EXPECT_EQ(fileNamePart(c.fileName), c.part);
    EXPECT_EQ(moduleName(c.fileName), c.module);
}

// The file name part begins after the last backslash, slash or colon, on any platform. Blanks are
// ordinary characters and are not trimmed, so five of them leave one.
INSTANTIATE_TEST_SUITE_P(
    Names, DerivedNameTest,
    ::testing::Values(NameCase{"plain", "ClientPlugin1.pas", "ClientPlugin1.pas", "ClientPlugin1"},
                      NameCase{"drive and backslashes", "C:\\Projects\\ToolsAddin.pas",
                               "ToolsAddin.pas", "ToolsAddin"},
                      NameCase{"slashes", "/home/me/ToolsAddin.pas", "ToolsAddin.pas",
                               "ToolsAddin"},
                      NameCase{"drive without a folder", "D:Tools.pas", "Tools.pas", "Tools"},
                      NameCase{"both separators", "dir\\sub/mixed.pas", "mixed.pas", "mixed"},
                      NameCase{"short extension", "Tools.p", "Tools.p", "Too"},
                      NameCase{"four characters", "abcd", "abcd", ""},
                      NameCase{"three after the folder", "C:\\x.p", "x.p", ""},
                      NameCase{"folder only, backslash", "C:\\Projects\\", "", ""},
                      NameCase{"folder only, slash", "/home/me/", "", ""},
                      NameCase{"four blanks", "    ", "    ", ""},
                      NameCase{"five blanks", "     ", "     ", " "},
                      NameCase{"empty", "", "", ""}),
    testing::NamedBy<&NameCase::label>{});

// Derived names cut whole characters: a cut inside a UTF-8 sequence would leave bytes that
// are no text at all in the written source.
TEST(DerivedNameTest, CutsCountCharactersNotBytes) {
    // Taking four bytes off the eight would leave "xx" and two bytes of the first euro sign.
    EXPECT_EQ(moduleName("xx\u20AC\u20AC"), ""); // four characters, eight bytes
    EXPECT_EQ(moduleName("Ägent.pas"), "Ägent");
    // The extension has four characters but five bytes, so a cut by bytes would leave the dot in
    // the name.
    EXPECT_EQ(moduleName("C:\\Käse\\Tööls.päs"), "Tööls");
    EXPECT_EQ(moduleName("a\U0001F600\U0001F600\U0001F600\U0001F600"), "a");
    EXPECT_EQ(instanceVariableName("\U0001F600X"), "X");
    EXPECT_EQ(instanceVariableName("Ägent"), "gent");
    // U+FEFF gets no special treatment as a byte order mark; it is dropped as the first character
    // like any other.
    EXPECT_EQ(instanceVariableName("\uFEFF"), ""); // one character: nothing is left
    EXPECT_EQ(serverStem("Ésrv"), "srv");
    EXPECT_EQ(serverStem("\u20AC"), "");
}

TEST(DerivedNameTest, UnitFromNonAsciiNamesIsValidUtf8) {
    PluginDescription d = toolsDescription();
    d.edtClassName = "Ägent";
    d.edtSharedServer = "Ésrv";
    // Four characters, so the unit name comes out empty, as the "unit ;" below shows.
    d.edtFileName = "xx\u20AC\u20AC";
    d.edtSharedUnit = "Tööls.pas";
    const std::string unit = buildUnitText(d);
    EXPECT_TRUE(isValidUtf8(unit));
    // rfind with position 0 can match at the start only, which makes this a "starts with" test.
    EXPECT_EQ(unit.rfind("unit ;\r\n", 0), 0u);
    EXPECT_TRUE(hasLine(unit, "  gent: Ägent;"));
    EXPECT_TRUE(hasLine(unit, "    Fsrv: Ésrv;"));
    EXPECT_TRUE(hasLine(unit, "  Tööls,"));
    EXPECT_TRUE(isValidUtf8(buildProjectText(d)));
}

TEST(DerivedNameTest, InstanceVariableAndServerStemDropTheFirstCharacter) {
    EXPECT_EQ(instanceVariableName("TNewPlugin"), "NewPlugin");
    EXPECT_EQ(instanceVariableName("TX"), "X");
    // Dropping the only character, or dropping from an empty name, gives an empty string and no
    // error.
    EXPECT_EQ(instanceVariableName("T"), "");
    EXPECT_EQ(instanceVariableName(""), "");
    EXPECT_EQ(serverStem("TServerShared"), "ServerShared");
    EXPECT_EQ(serverStem("S"), "");
}

TEST(FormatTest, ArgumentsAreCopiedUnchangedAndNeverScannedAgain) {
    // Several arguments hold '%' or placeholders themselves. A formatter that replaced
    // placeholders one after another in the growing text would fill those in with later arguments.
    EXPECT_EQ(formatString<StringId::SInsertMenu>("%s", -42, "%d", "it's 100%", "%"),
              "  %s := FService.InsertMenu(-42, %d, 'it's 100%', %);\r\n");
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int literal.
    EXPECT_EQ(formatString<StringId::SGetVersionBody>("T", -2147483647 - 1),
              "function T.GetVersion: Longint;\r\nbegin\r\n  Result := -2147483648;");
    EXPECT_EQ(formatString<StringId::SGetVersionBody>("", 0),
              "function .GetVersion: Longint;\r\nbegin\r\n  Result := 0;");
    EXPECT_EQ(formatString<StringId::SCannotCreateFile>(std::string()), "Cannot create file ");
    std::string out = "kept ";
    // Appends behind what the string already holds. This template brings no line break of its own,
    // unlike SInsertMenu above.
    appendFormatted<StringId::SRemoveMenu>(out, std::string_view("mnuA"));
    EXPECT_EQ(out, "kept   FService.RemoveMenu(mnuA);");
}

// A template takes an argument of its kind for each placeholder, or does not compile.
template <StringId Id, class... Args>
concept Formats = requires(const Args &...args) {
    // This call is checked but never run. The concept turns false only if formatString refuses the
    // arguments in its declaration; an error inside its body would break the build instead.
    formatString<Id>(args...);
};

// Checked when this file compiles.
static_assert(Formats<StringId::SGetVersionBody, std::string, int>);
// Other text types and wider integers count as the right kind; the argument need not be exactly
// std::string or int.
static_assert(Formats<StringId::SGetVersionBody, const char *, std::int64_t>);
// The refusals cover a wrong kind in either place, one argument too few, one too many, and a type
// that is neither text nor number.
static_assert(!Formats<StringId::SGetVersionBody, std::string, std::string>);
static_assert(!Formats<StringId::SGetVersionBody, int, int>);
static_assert(!Formats<StringId::SGetVersionBody, std::string>);
static_assert(!Formats<StringId::SGetVersionBody, std::string, int, int>);
static_assert(!Formats<StringId::SRemoveMenu, std::vector<int>>);
static_assert(Formats<StringId::SUnitEnd>);
// A '%' that starts no placeholder is text.
static_assert(detail::placeholderCount("50% of %s%") == 1);
// Just %d and %s count here; neither sign of the closing pair starts a placeholder.
static_assert(detail::placeholderCount("%d%s%%") == 2);

TEST(StringTableTest, EveryEntryExistsAndBreaksLinesWithCrLf) {
    // Relies on identifiers that run without gaps from 0 to SApplicationTitle. One added after it
    // would not be visited until this bound is moved.
    for (int i = 0; i <= static_cast<int>(StringId::SApplicationTitle); ++i) {
        const auto id = static_cast<StringId>(i);
        std::string_view text;
        ASSERT_NO_THROW(text = loadString(id)) << "identifier " << i;
        EXPECT_FALSE(text.empty()) << "identifier " << i;
        for (std::size_t p = text.find('\n'); p != std::string_view::npos;
             p = text.find('\n', p + 1))
            EXPECT_TRUE(p > 0 && text[p - 1] == '\r') << "bare LF in identifier " << i;
    }
}

TEST(UnitTest, ApostrophesAndPercentSignsInInputsAreCopiedVerbatim) {
    PluginDescription d = toolsDescription();
    d.edtPluginName = "Tom's %s";
    // The arguments are name, caption, position, hint and parent. The first menu has no parent and
    // the second has one, so both forms of InsertMenu are written.
    d.lstMenus = {makeMenuDefinition("mnuA", "Don't", -1, "100% %d", ""),
                  makeMenuDefinition("mnuB", "B's", 2, "", "it's")};
    // A button lists its caption before its name, the other way round from a menu.
    d.lstButtons = {{"Bob's %1 Bar", "btnX", -7, "say 'hi' %s"}};
    const std::string unit = buildUnitText(d);

    // Without a parent the menu is inserted under nil and without a guard. With a parent, as for
    // mnuB below, the line is indented by two more blanks because it stands under the "if".
    EXPECT_TRUE(hasLine(unit, "  mnuA := FService.InsertMenu(-1, nil, 'Don't', mnuAMenuClick);"));
    EXPECT_TRUE(hasLine(unit, "  mnuA.SetHint(StringToHString('100% %d'));"));
    EXPECT_TRUE(hasLine(unit, "  mnuFind := FService.FindMenu(StringToHString('it's'));"));
    EXPECT_TRUE(
        hasLine(unit, "    mnuB := FService.InsertMenu(2, mnuFind, 'B's', mnuBMenuClick);"));
    // Written for every menu, also with an empty hint.
    EXPECT_TRUE(hasLine(unit, "  mnuB.SetHint(StringToHString(''));"));
    // The call is spread over two lines, and the first one ends with a blank that the exact match
    // has to include.
    EXPECT_TRUE(
        hasLine(unit, "  btnX := FService.InsertButton(-7, StringToHString('Bob's %1 Bar'), "));
    EXPECT_TRUE(hasLine(unit, "    StringToHString('say 'hi' %s'), btnXButtonClick);"));
    EXPECT_TRUE(hasLine(unit, "  Result := 'Tom's %s';"));
}

TEST(UnitTest, MenuWithAParentIsGuardedAndItsHintStandsOutside) {
    PluginDescription d;
    d.lstMenus = {makeMenuDefinition("mnuRun", "Run", 4, "Runs", "mnuHostTools")};
    const std::string unit = buildUnitText(d);
    // One fragment is compared rather than single lines, because the order counts: look up the
    // parent, insert under the guard, then set the hint outside it.
    EXPECT_NE(unit.find("  FService := AService;\r\n"
                        "\r\n"
                        "  mnuFind := FService.FindMenu(StringToHString('mnuHostTools'));\r\n"
                        "  if Assigned(mnuFind) then\r\n"
                        "    mnuRun := FService.InsertMenu(4, mnuFind, 'Run', "
                        "mnuRunMenuClick);\r\n"
                        "\r\n"
                        "  mnuRun.SetHint(StringToHString('Runs'));\r\n"
                        "\r\n"
                        "end;\r\n"),
              std::string::npos)
        << unit;
    EXPECT_TRUE(hasLine(unit, "  FService.RemoveMenu(mnuRun);"));
}

struct ParentCase {
    const char *label;
    const char *parent;
    // The expected text of the parent argument: mnuFind for a menu of the host, otherwise the own
    // menu's name as it was typed.
    const char *argument; // what InsertMenu gets as the parent
};

void PrintTo(const ParentCase &c, std::ostream *os) {
    *os << c.label;
}

class ParentArgumentTest : public ::testing::TestWithParam<ParentCase> {};

// The unit has a field only for the add-in's own menus; any other parent is the item just looked
// up. Pascal names ignore letter case, so an own menu's name in other letters is still its field.
TEST_P(ParentArgumentTest, OwnMenusByTheirFieldOthersByTheItemLookedUp) {
    const ParentCase &c = GetParam();
    PluginDescription d;
    // The menu under test stands between two others, so a parent can be listed before it, after
    // it, or be the menu itself.
    d.lstMenus = {makeMenuDefinition("mnuEditor", "Editor", 0, "", ""),
                  makeMenuDefinition("mnuRun", "Run", 1, "", c.parent),
                  makeMenuDefinition("mnuLater", "Later", 2, "", "")};
    const std::string unit = buildUnitText(d);
    // The lookup is written in every case, even when InsertMenu then uses the add-in's own field.
    EXPECT_TRUE(hasLine(unit, std::string("  mnuFind := FService.FindMenu(StringToHString('") +
                                  c.parent + "'));"));
    EXPECT_TRUE(hasLine(unit, std::string("    mnuRun := FService.InsertMenu(1, ") + c.argument +
                                  ", 'Run', mnuRunMenuClick);"));
}

// Letter case is ignored when the names are compared, but the typed spelling is what gets written,
// hence MNUEDITOR. A trailing blank makes the name a different one, so that parent is treated as a
// menu of the host.
INSTANTIATE_TEST_SUITE_P(
    Parents, ParentArgumentTest,
    ::testing::Values(ParentCase{"HostMenu", "mnuTools", "mnuFind"},
                      ParentCase{"OwnMenu", "mnuEditor", "mnuEditor"},
                      ParentCase{"OwnMenuInOtherLetters", "MNUEDITOR", "MNUEDITOR"},
                      ParentCase{"OwnMenuListedLater", "mnuLater", "mnuLater"},
                      ParentCase{"ItsOwnName", "mnuRun", "mnuRun"},
                      ParentCase{"NameWithATrailingBlank", "mnuEditor ", "mnuFind"}),
    testing::NamedBy<&ParentCase::label>{});

TEST(UnitTest, OneCharacterClassNameGivesAnEmptyInstanceVariable) {
    PluginDescription d;
    d.edtClassName = "T";
    const std::string unit = buildUnitText(d);
    // The empty name is written as it stands and no substitute is invented, so the declaration,
    // the Free call and the assignment each begin without one.
    EXPECT_TRUE(hasLine(unit, "  : T;"));
    EXPECT_TRUE(hasLine(unit, "  .Free;"));
    EXPECT_TRUE(hasLine(unit, "   := T.Create(InParams.Service);"));
}

TEST(UnitTest, ShortOrFolderOnlyUnitFileNamesGiveAnEmptyUnitName) {
    // Each of these leaves nothing once four characters are taken from the file name part: exactly
    // four, three after a folder, none, and four blanks.
    for (const char *name : {"abcd", "C:\\x.p", "C:\\Projects\\", "    "}) {
        PluginDescription d;
        d.edtFileName = name;
        EXPECT_EQ(buildUnitText(d).rfind("unit ;\r\n\r\ninterface\r\n", 0), 0u) << name;
    }
}

TEST(UnitTest, InteractiveWithoutMenusOrButtons) {
    PluginDescription d = toolsDescription();
    d.lstMenus.clear();
    d.lstButtons.clear();
    d.cgbName = false;
    d.cgbVersion = false;
    const std::string unit = buildUnitText(d);
    // Even with both lists empty, the constructor still registers with the shared server and the
    // destructor still signs off.
    EXPECT_NE(unit.find("  FServerShared := TServerShared(AServerShared);\r\n"
                        "  FServerShared.InsertClient(Self);\r\n"
                        "\r\n"
                        "end;\r\n"
                        "\r\n"
                        "destructor TToolsPlugin.Destroy;\r\n"
                        "begin\r\n"
                        "  FServerShared.RemoveClient(Self);\r\n"
                        "end;\r\n"
                        "\r\n"
                        "\r\n"
                        "end.\r\n"),
              std::string::npos)
        << unit;
    // Neither the declaration nor the body may appear when the box is off, so the whole unit is
    // searched for the bare name.
    EXPECT_EQ(unit.find("GetName"), std::string::npos);
    EXPECT_EQ(unit.find("GetVersion"), std::string::npos);
}

TEST(UnitTest, InteractiveNamesTheSharedUnitEvenWhenItIsNotCreated) {
    PluginDescription d = toolsDescription();
    // The box decides about the shared unit itself; the plugin's uses clause names ToolsShared all
    // the same.
    d.cbCreateShare = false;
    d.cgbName = false;
    d.cgbVersion = true;
    // This value becomes the result of GetVersion, and a negative number is copied with its sign.
    d.SpinEdit3 = -3;
    const std::string unit = buildUnitText(d);
    EXPECT_NE(unit.find("uses\r\n  ToolsShared,\r\n  HalvexButton,\r\n"), std::string::npos);
    EXPECT_TRUE(hasLine(unit, "    function GetVersion: Longint; override;"));
    EXPECT_TRUE(hasLine(unit, "  Result := -3;"));
    EXPECT_EQ(unit.find("GetName"), std::string::npos);
}

TEST(UnitTest, SimpleIgnoresAFilledAdvancedPage) {
    // The tools add-in's answers with the style switched back to Simple.
    PluginDescription d = toolsDescription();
    // The answers for the other style stay filled in, so the test shows that the style alone keeps
    // them out of the text.
    d.style = PluginStyle::Simple;
    const std::string unit = buildUnitText(d);
    for (const char *absent :
         {"ToolsShared", "TClientShared", "TServerShared", "ServerShared", "GetName", "GetVersion",
          "InsertClient", "RemoveClient", "Tools Plugin", "InParams.User"})
        EXPECT_EQ(unit.find(absent), std::string::npos) << absent;
    EXPECT_TRUE(hasLine(unit, "  TToolsPlugin = class"));
    // The parent mnuTools is one of the add-in's own menus here, so it is passed by its field and
    // not as mnuFind.
    EXPECT_TRUE(hasLine(unit, "    mnuToolsRun := FService.InsertMenu(0, mnuTools, 'Run', "
                              "mnuToolsRunMenuClick);"));

    // Without lists and with the default names it is exactly the defaults' unit.
    d.lstMenus.clear();
    d.lstButtons.clear();
    d.edtFileName = "ClientPlugin1.pas";
    d.edtClassName = "TNewPlugin";
    // The description still differs from a default one in its shared-server answers, and the
    // golden text proves that they leave no trace.
    EXPECT_EQ(buildUnitText(d), golden("simple_defaults.pas"));
}

TEST(UnitTest, EveryLineEndsWithCrLf) {
    const std::string unit = buildUnitText(toolsDescription());
    ASSERT_GE(unit.size(), 2u);
    EXPECT_EQ(unit.substr(unit.size() - 6), "end.\r\n");
    for (std::size_t p = unit.find('\n'); p != std::string::npos; p = unit.find('\n', p + 1))
        ASSERT_EQ(unit[p - 1], '\r') << "at byte " << p;
}

TEST(ProjectTest, NamesTheUnitByItsFileNamePartOnly) {
    PluginDescription d;
    // The unit and the project lie in different folders, yet neither folder may appear in the
    // text. The library name is derived from the project file in the same way as a unit name:
    // "Lib.dpr" gives "Lib".
    d.edtFileName = "/home/me/src/Addin.pas";
    d.edtProjName = "/elsewhere/Lib.dpr";
    EXPECT_EQ(buildProjectText(d), "library Lib;\r\n\r\nuses\r\n  Addin in 'Addin.pas';\r\n\r\n"
                                   "{$R *.RES}\r\n\r\nbegin\r\nend.\r\n");
}

TEST(SharedUnitTest, NameAndVersionFollowTheirBoxesInEitherStyle) {
    // The style is left at Simple on purpose: the shared unit declares GetVersion because its box
    // is ticked, whatever the style, while GetName stays out because its box is not.
    PluginDescription d; // Simple style
    d.cgbVersion = true;
    const std::string shared = buildSharedUnitText(d);
    EXPECT_NE(shared.find("  public\r\n    function GetVersion: Longint; virtual; abstract;\r\n"
                          "  end;\r\n"),
              std::string::npos)
        << shared;
    EXPECT_EQ(shared.find("GetName"), std::string::npos);
}

} // namespace
} // namespace halvex
