// The command line: steps keep the order in which they were written, however they interleave.
#include "host/HostCommandLine.h"

#include "support/Printers.h"

#include <QCommandLineParser>
#include <gtest/gtest.h>

using namespace halvex;
using Kind = HostStep::Kind;

namespace {

// Goes through QCommandLineParser::parse(), which returns false on a bad command line where
// process() would exit the test program. The failed expectation doesn't stop the helper, so
// options are still read afterwards.
HostOptions parse(const QStringList &arguments) {
    QCommandLineParser parser;
    addHostOptions(parser, "/opt/halvex/lib/halvex/addins");
    EXPECT_TRUE(parser.parse(QStringList{"halvex-addin-host"} + arguments))
        << parser.errorText().toStdString();
    return readHostOptions(parser);
}

TEST(HostCommandLineTest, StepsRunInTheOrderWritten) {
    const HostOptions options =
        parse({"--headless", "--load", "a.so", "--print-menus", "--click", "mnuToolsRun",
               "--load=b.so", "--click-button", "Standard Toolbar:1", "--print-menus", "--unload",
               "a", "libc.so", "--screenshot", "shot.png", "--print-toolbars", "--print-addins"});
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.loadDefaultAddins);
    // "--unload" consumes "a" as its value, which leaves "libc.so" as the one positional argument;
    // it lands here and adds no step.
    EXPECT_EQ(options.addins, QStringList{"libc.so"});

    const std::vector<std::pair<Kind, QString>> expected = {
        {Kind::Load, "a.so"},
        {Kind::PrintMenus, ""},
        {Kind::Click, "mnuToolsRun"},
        {Kind::Load, "b.so"},
        {Kind::ClickButton, "Standard Toolbar:1"},
        {Kind::PrintMenus, ""},
        {Kind::Unload, "a"},
        {Kind::Screenshot, "shot.png"},
        {Kind::PrintToolbars, ""},
        {Kind::PrintAddins, ""},
    };
    // Must be fatal: the loop indexes both lists by the expected size.
    ASSERT_EQ(options.steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(options.steps[i].kind, expected[i].first) << "step " << i;
        EXPECT_EQ(options.steps[i].argument, expected[i].second) << "step " << i;
    }
    // Step 4 is the fifth one; its text joins option and value with a space, unquoted even though
    // the value itself contains one.
    EXPECT_EQ(options.steps[4].text, "--click-button Standard Toolbar:1");
}

TEST(HostCommandLineTest, DirectoryOptions) {
    EXPECT_EQ(parse({"--addin-dir", "/srv/addins"}).addinDirectory, "/srv/addins");
    EXPECT_FALSE(parse({"--no-default-addins"}).loadDefaultAddins);
    const HostOptions plain = parse({});
    EXPECT_FALSE(plain.headless);
    EXPECT_TRUE(plain.loadDefaultAddins);
    // The directory handed to addHostOptions isn't reported here: empty means that no --addin-dir
    // was written.
    EXPECT_TRUE(plain.addinDirectory.isEmpty());
    EXPECT_TRUE(plain.steps.empty());
}

} // namespace
