// The C++ flavour of the generator: its golden files, the literals that must hold any text
// exactly, and the names of the files and of what CMake is given.
#include "generator/CppAddin.h"

#include "TestSupport.h"
#include "generator/Finish.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

using test::golden;

TEST(CppGolden, ToolsAddinGivesSourceAndProject) {
    const PluginDescription d = testing::toolsAddin();
    EXPECT_EQ(buildCppSourceText(d), golden("cpp_tools.cpp"));
    EXPECT_EQ(buildCppProjectText(d, "ToolsAddin.cpp"), golden("cpp_tools.cmake"));
}

TEST(CppGolden, DefaultsGiveAnAddinWithoutItems) {
    EXPECT_EQ(buildCppSourceText(PluginDescription{}), golden("cpp_defaults.cpp"));
}

// The host's menu as a parent is the item just looked up; the add-in's own, its member, found
// in any letter case as Pascal finds it.
TEST(CppGolden, ParentsOfTheHostAndOwnParents) {
    PluginDescription d = test::hostParentDescription();
    EXPECT_EQ(buildCppSourceText(d), golden("cpp_host_parent.cpp"));
    setFixedText(d.lstMenus[2].ParentName, "MNUCOUNTS");
    const std::string source = buildCppSourceText(d);
    EXPECT_NE(source.find("    if (FService->FindMenu(StringToHString(\"MNUCOUNTS\")))\n"
                          "        mnuCountsLines_ = FService->InsertMenu(0, mnuCounts_,"),
              std::string::npos)
        << source;
}

// Name and version go to the host only in the Interactive style, each when asked for, as the
// Pascal unit's GetName and GetVersion do.
TEST(CppSource, NameAndVersionExportsFollowStyleAndSupport) {
    struct Case {
        PluginStyle style;
        bool name, version;
        bool exportsName, exportsVersion;
    };
    for (const Case c : {Case{PluginStyle::Interactive, true, true, true, true},
                         Case{PluginStyle::Interactive, true, false, true, false},
                         Case{PluginStyle::Interactive, false, true, false, true},
                         Case{PluginStyle::Interactive, false, false, false, false},
                         Case{PluginStyle::Simple, true, true, false, false}}) {
        PluginDescription d = testing::toolsAddin();
        d.style = c.style;
        d.cgbName = c.name;
        d.cgbVersion = c.version;
        const std::string source = buildCppSourceText(d);
        SCOPED_TRACE(source);
        EXPECT_EQ(source.find("HALVEX_ADDIN_NAME()") != std::string::npos, c.exportsName);
        EXPECT_EQ(source.find("GetName") != std::string::npos, c.exportsName);
        EXPECT_EQ(source.find("HALVEX_ADDIN_VERSION()") != std::string::npos, c.exportsVersion);
        EXPECT_EQ(source.find("GetVersion") != std::string::npos, c.exportsVersion);
    }
}

TEST(CppSource, NegativePositionsAndAnOddClassNameStandAsGiven) {
    PluginDescription d;
    d.edtClassName = "T";
    d.lstMenus = {makeMenuDefinition("mnuA", "A", -1, "", "")};
    d.lstButtons = {{"Bar", "btnA", -3, "a"}};
    const std::string source = buildCppSourceText(d);
    EXPECT_NE(source.find("FService->InsertMenu(-1, nullptr,"), std::string::npos) << source;
    EXPECT_NE(source.find("FService->InsertButton(-3, "), std::string::npos) << source;
    // No instance variable name left: the instance is called plugin.
    EXPECT_NE(source.find("T *plugin = nullptr;"), std::string::npos) << source;
}

struct LiteralCase {
    const char *label;
    std::string text;
    std::string literal;
};

class CppLiteral : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(CppLiteral, HoldsTheTextExactly) {
    EXPECT_EQ(cppStringLiteral(GetParam().text), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CppLiteral,
    ::testing::Values(LiteralCase{"Plain", "Run the tool", R"("Run the tool")"},
                      LiteralCase{"Empty", "", R"("")"},
                      LiteralCase{"QuotesAndBackslashes", R"(say "C:\dir\")",
                                  R"("say \"C:\\dir\\\"")"},
                      LiteralCase{"PercentAndApostrophe", "100% don't", R"("100% don't")"},
                      LiteralCase{"Trigraphs", "?\?= ?\?/ ?\?\?!", R"("?\?= ?\?/ ?\?\?!")"},
                      LiteralCase{"LineBreaksAndTab", "a\r\nb\tc", R"("a\r\nb\tc")"},
                      // Three octal digits always, so that a digit after the escape stays a digit.
                      LiteralCase{"ControlBeforeDigit",
                                  std::string("\x01"
                                              "7\x7f",
                                              3),
                                  R"("\0017\177")"},
                      LiteralCase{"Zero", std::string("a\0b", 3), R"("a\000b")"},
                      LiteralCase{"Utf8StaysReadable", "Über 東京 😀", R"("Über 東京 😀")"},
                      LiteralCase{"DirectionMarkEscaped", "a\u202Eb", R"("a\342\200\256b")"},
                      LiteralCase{"C1ControlEscaped", "\u0085", R"("\302\205")"},
                      LiteralCase{"InvalidUtf8Escaped", "\xC3(\xFF", R"("\303(\377")"}),
    [](const ::testing::TestParamInfo<LiteralCase> &info) { return info.param.label; });

TEST(CppNames, FilesFollowTheAnswers) {
    struct Case {
        std::string unit, project, source, cmake, reference;
    };
    for (const Case &c : {
             Case{"ToolsAddin.pas", "ToolsProject.dpr", "ToolsAddin.cpp", "CMakeLists.txt",
                  "ToolsAddin.cpp"},
             Case{"src/Tools.pas", "Tools.dpr", "src/Tools.cpp", "CMakeLists.txt", "src/Tools.cpp"},
             Case{"a/b/Tools.pas", "a/c/Tools.dpr", "a/b/Tools.cpp", "a/c/CMakeLists.txt",
                  "../b/Tools.cpp"},
             Case{"/abs/Tools.pas", "/abs/Tools.dpr", "/abs/Tools.cpp", "/abs/CMakeLists.txt",
                  "Tools.cpp"},
             // The base is the file name less its last four characters, as the unit name is.
             Case{"Tools.p", "", "Too.cpp", "", "Too.cpp"},
         }) {
        SCOPED_TRACE(c.unit + " " + c.project);
        EXPECT_EQ(cppSourceFileName(c.unit), c.source);
        EXPECT_EQ(cppProjectFileName(c.project), c.cmake);
        EXPECT_EQ(cppSourceReference(c.source, c.cmake), c.reference);
    }
    // One relative and one absolute: the source by its absolute name.
    EXPECT_EQ(cppSourceReference("/abs/Tools.cpp", "rel/CMakeLists.txt"), "/abs/Tools.cpp");
}

TEST(CppNames, CMakeArgumentsCannotBreakOut) {
    struct Case {
        std::string text, argument;
    };
    for (const Case &c :
         {Case{"ToolsAddin.cpp", "ToolsAddin.cpp"}, Case{"src/a-b+c_d.cpp", "src/a-b+c_d.cpp"},
          Case{"my file.cpp", R"("my file.cpp")"}, Case{"${HOME}.cpp", R"("\${HOME}.cpp")"},
          Case{R"(x")\nexecute_process(.cpp)", R"("x\")\\nexecute_process(.cpp")"},
          Case{"a\nb", R"("a\nb")"}, Case{"", R"("")"}}) {
        EXPECT_EQ(cmakeArgument(c.text), c.argument) << c.text;
    }
}

TEST(CppNames, IdentifiersAndKeywords) {
    for (const char *name : {"mnuTools", "_x", "btn1", "TToolsPlugin"})
        EXPECT_TRUE(isCppIdentifier(name)) << name;
    for (const char *name : {"", "1btn", "mnu-x", "new", "class", "delete", "nullptr", "mnü"})
        EXPECT_FALSE(isCppIdentifier(name)) << name;
}

// The files in the order Finish writes them, the CMake project naming the source as it lies
// from the project's folder.
TEST(CppFinish, WritesTheSourceThenTheProject) {
    const PluginDescription d = testing::toolsAddin();
    const FinishTargets targets{"out/src/ToolsAddin.cpp", "out/CMakeLists.txt", {}};
    const std::vector<FinishFile> files = cppFinishFiles(d, targets);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].fileName, "out/src/ToolsAddin.cpp");
    EXPECT_EQ(files[1].fileName, "out/CMakeLists.txt");
    UnitBuffer source, project;
    files[0].build(source);
    files[1].build(project);
    EXPECT_EQ(source.text(), buildCppSourceText(d));
    EXPECT_EQ(project.text(), buildCppProjectText(d, "src/ToolsAddin.cpp"));
}

} // namespace
} // namespace halvex
