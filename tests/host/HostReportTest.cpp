// The host's state as text: quoting, and one line per menu item with its state.
#include "host/HostReport.h"

#include "platform/Menus.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

using namespace halvex;

namespace {

// Checks the two text functions of the host's report against exact strings. A table of inputs and
// expected outputs drives quoted, one test per row, with the row's label naming the test and
// printed for it. A menu tree built by hand drives describeMenu, and its whole text is compared,
// so a change to the wording, order or spacing of the report shows up here.
struct QuoteCase {
    const char *label;
    std::string text;
    std::string expected;
};

// In controlCharacter the length 5 covers four letters and one byte of value 7, which must come
// out as the four characters \x07. The UTF-8 bytes of the last row pass through unescaped.
const QuoteCase kQuotes[] = {
    {"plain", "Run the tool", R"("Run the tool")"},
    {"empty", "", R"("")"},
    {"quoteAndBackslash", R"(say "C:\x")", R"("say \"C:\\x\"")"},
    {"lineBreaks", "one\ntwo\r\tthree", R"("one\ntwo\r\tthree")"},
    {"controlCharacter", std::string("bell\x07", 5), R"("bell\x07")"},
    {"utf8KeptAsItIs", "Caf\xC3\xA9", "\"Caf\xC3\xA9\""},
};

void PrintTo(const QuoteCase &quote, std::ostream *os) {
    *os << quote.label;
}

class QuotedTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedTest, KeepsEveryLineWholeAndUnambiguous) {
    EXPECT_EQ(quoted(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Report, QuotedTest, ::testing::ValuesIn(kQuotes),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(HostReportTest, DescribesEachMenuItemWithTheStateThatDiffersFromTheDefault) {
    halvex::testing::ensureApplication();
    TMenu menu;
    auto add = [](TMenuItem *parent, const char *name, const char *caption) {
        auto *item = new TMenuItem();
        item->SetName(name);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    };
    TMenuItem *view = add(menu.Items(), "mnuView", "&View");
    TMenuItem *zoom = add(view, "mnuViewZoom", "&Zoom");
    zoom->SetShortCut(0x4000 | 'Z');
    zoom->SetHint("Makes \"it\" bigger");
    add(view, "mnuViewSep", "-");
    TMenuItem *small = add(view, "mnuViewSmall", "Small");
    small->SetRadioItem(true);
    small->SetGroupIndex(2);
    small->SetChecked(true);
    TMenuItem *odd = add(view, "", "Odd");
    odd->SetVisible(false);
    odd->SetEnabled(false);
    odd->SetImageIndex(3);
    odd->SetHelpContext(40);
    odd->SetShortCut(0x00FF); // no key of its own

    // Each level is indented by two more spaces, and only states that were set appear: the
    // separator prints none. 0x4000 with 'Z' reads Ctrl+Z, while 0x00FF falls back to hex.
    EXPECT_EQ(describeMenu(menu, nullptr),
              "menu\n"
              "  mnuView \"&View\"\n"
              "    mnuViewZoom \"&Zoom\"  shortcut=Ctrl+Z  hint=\"Makes \\\"it\\\" bigger\"\n"
              "    mnuViewSep \"-\"\n"
              "    mnuViewSmall \"Small\"  checked  radio  group=2\n"
              "    (unnamed) \"Odd\"  shortcut=0x00FF  hidden  disabled  image=3  help=40\n");
}

} // namespace
