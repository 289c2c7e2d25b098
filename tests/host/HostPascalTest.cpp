// The road the system exists for: answers (and the golden add-ins) through the generator, built
// by Free Pascal with halvex-fpc-build, run in halvex-addin-host. The menus and toolbars it
// prints are those the answers describe, each click reaches its handler (a copy of the unit with
// the handlers' bodies filled in shows it), unloading leaves the host as it was and loading
// again works.
#include "HostFixture.h"
#include "RoadSupport.h"
#include "support/FreePascal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace roadtest;

// Fills each empty click handler with a message box naming the handler and its Sender, so that
// the host's printout shows that a click reached it.
void fillHandlers(const QString &unitPath) {
    QFile unit(unitPath);
    if (!unit.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + unitPath.toStdString());
    QString text = QString::fromUtf8(unit.readAll());
    unit.close();
    for (const auto &[empty, sender] :
         {std::pair{QStringLiteral("Menu"), QStringLiteral("HStringToString(Sender.GetName)")},
          std::pair{QStringLiteral("Button"), QStringLiteral("HStringToString(Sender.GetHint)")}}) {
        const QRegularExpression handler(
            QStringLiteral("(procedure \\w+\\.(\\w+%1Click)\\(Sender: \\w+\\);\\r\\nbegin\\r\\n)"
                           "  \\(\\* Add Code Here for %1 Click \\*\\)")
                .arg(empty));
        text.replace(handler, QStringLiteral("\\1  FService.MessageBox(StringToHString('\\2 ' + "
                                             "%1), 0);")
                                  .arg(sender));
    }
    if (!unit.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + unitPath.toStdString());
    unit.write(text.toUtf8());
}

// A generated add-in, built: from the golden files or from an answers file through
// halvex-plugin-gen, with its handlers filled in.
struct Built {
    Answers answers;
    std::string library;
    std::string addin; // the host's name for it
};

struct RoadCase {
    std::string label;
    std::string answers;               // a file of examples/answers/
    std::vector<std::string> golden{}; // golden files as the project names them: "from:to"
};

void PrintTo(const RoadCase &c, std::ostream *os) {
    *os << c.label;
}

Built build(const RoadCase &c, const QString &dir) {
    Built built;
    built.answers = readAnswers(QStringLiteral(HALVEX_EXAMPLES_DIR "/answers/") +
                                QString::fromStdString(c.answers));
    if (c.golden.empty()) {
        const ProgramRun gen = run(
            QStringLiteral(HALVEX_PLUGIN_GEN),
            {"--answers",
             QStringLiteral(HALVEX_EXAMPLES_DIR "/answers/") + QString::fromStdString(c.answers),
             "--output-dir", dir});
        if (gen.status != 0)
            throw std::runtime_error("halvex-plugin-gen failed: " + gen.err);
    } else {
        for (const std::string &pair : c.golden) {
            const QString from = QString::fromStdString(pair.substr(0, pair.find(':')));
            const QString to = QString::fromStdString(pair.substr(pair.find(':') + 1));
            if (!QFile::copy(QStringLiteral(HALVEX_GOLDEN_DIR "/") + from, dir + "/" + to))
                throw std::runtime_error("cannot copy " + from.toStdString());
        }
    }
    fillHandlers(dir + "/" + QString::fromStdString(built.answers.unitFile));
    const ProgramRun tool = run(QStringLiteral(HALVEX_FPC_BUILD),
                                {dir + "/" + QString::fromStdString(built.answers.projectFile)});
    if (tool.status != 0)
        throw std::runtime_error("halvex-fpc-build failed: " + tool.err);
    built.library = tool.out.substr(0, tool.out.find('\n'));
    std::string file = built.library.substr(built.library.rfind('/') + 1);
    built.addin = file.substr(3, file.size() - 6);
    return built;
}

std::vector<RoadCase> roadCases() {
    std::vector<RoadCase> cases{
        {"GoldenSimpleDefaults",
         "defaults.json",
         {"simple_defaults.pas:ClientPlugin1.pas", "project_defaults.dpr:Project1.dpr"}},
        {"GoldenInteractiveTools",
         "tools-addin.json",
         {"interactive_tools.pas:ToolsAddin.pas", "shared_tools.pas:ToolsShared.pas",
          "project_tools.dpr:ToolsProject.dpr"}}};
    // Every answers file there is.
    for (const QString &file :
         QDir(QStringLiteral(HALVEX_EXAMPLES_DIR "/answers")).entryList({"*.json"}, QDir::Files)) {
        std::string label = "Answers";
        bool upper = true;
        for (const QChar c : file.chopped(5)) {
            if (!c.isLetterOrNumber()) {
                upper = true;
                continue;
            }
            label += upper ? c.toUpper().toLatin1() : c.toLatin1();
            upper = false;
        }
        cases.push_back({label, file.toStdString()});
    }
    return cases;
}

class GeneratedPascalAddin : public ::testing::TestWithParam<RoadCase> {};

TEST_P(GeneratedPascalAddin, RunsInTheHostAsItsAnswersSay) {
    REQUIRE_FPC();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Built built = build(GetParam(), dir.path());
    const Answers &a = built.answers;
    const QString library = QString::fromStdString(built.library);
    const QString name = QString::fromStdString(built.addin);

    const ProgramRun first = run(QStringLiteral(HALVEX_HOST_PROGRAM),
                                 {"--headless", "--no-default-addins", "--print-menus"});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string hostMenu = first.out;
    const ExpectedMenu expected = expectedMenu(hostMenu, a, built.addin);

    const std::string toolbarsShown = expectedToolbars(a, built.addin, false);
    const RoadScript script = roadScript(a, expected, toolbarsShown, library, name);
    const QStringList &steps = script.steps;
    const std::vector<std::string> &handlers = script.handlers;
    const std::size_t skipped = script.skipped;

    const ProgramRun host = run(QStringLiteral(HALVEX_HOST_PROGRAM), steps);
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    const std::vector<std::string> menus = blocksStarting(host.out, "menu");
    ASSERT_EQ(menus.size(), 4u) << host.out;
    const std::string hostMenuShown = print(*parseMenu(hostMenu));
    EXPECT_EQ(print(*parseMenu(menus[0])), hostMenuShown);
    EXPECT_EQ(print(*parseMenu(menus[1])), expected.text);
    // Unloaded, the host is as it was; loaded again, the add-in is as it was.
    EXPECT_EQ(print(*parseMenu(menus[2])), hostMenuShown);
    EXPECT_EQ(print(*parseMenu(menus[3])), expected.text);

    const std::vector<std::string> toolbars = blocksStarting(host.out, "toolbars");
    ASSERT_EQ(toolbars.size(), 2u) << host.out;
    EXPECT_EQ(toolbars[0], toolbarsShown);
    EXPECT_EQ(toolbars[1], expectedToolbars(a, built.addin, true));

    // Interactive add-ins register with the host's server by name and version.
    std::string addins = "add-ins\n  " + built.addin + " " + inQuotes(built.library) + "  pascal";
    if (a.interactive)
        addins += clientColumn(a);
    EXPECT_EQ(blocksStarting(host.out, "add-ins"), std::vector<std::string>{addins + "\n"});

    // Every click reached its handler, with the host's object for the item as Sender.
    const std::vector<std::string> shown = messageBoxTexts(host.out);
    EXPECT_EQ(shown, handlers) << host.out;
    EXPECT_EQ(handlers.size() + skipped, a.menus.size() + a.buttons.size());
}

INSTANTIATE_TEST_SUITE_P(Road, GeneratedPascalAddin, ::testing::ValuesIn(roadCases()),
                         [](const ::testing::TestParamInfo<RoadCase> &info) {
                             return info.param.label;
                         });

// Two Pascal add-ins, one of each style, and the C++ Tools add-in at once: each keeps its own
// items and handlers, and unloading one leaves the others working.
TEST(PascalAddinsTogether, TwoPascalAddinsAndACppAddinAtOnce) {
    REQUIRE_FPC();
    QTemporaryDir interactiveDir, simpleDir;
    ASSERT_TRUE(interactiveDir.isValid() && simpleDir.isValid());
    const Built interactive = build({"Pascal", "pascal-tools.json"}, interactiveDir.path());
    const Built simple = build({"Editor", "simple-editor.json"}, simpleDir.path());

    const ProgramRun host =
        run(QStringLiteral(HALVEX_HOST_PROGRAM), {"--headless",
                                                  "--no-default-addins",
                                                  "--load",
                                                  QString::fromStdString(interactive.library),
                                                  "--load",
                                                  QString::fromStdString(simple.library),
                                                  "--load",
                                                  HALVEX_TOOLS_ADDIN,
                                                  "--print-addins",
                                                  "--click",
                                                  "mnuToolsHellofromPascal",
                                                  "--click",
                                                  "mnuEditorToolsFormat",
                                                  "--click",
                                                  "mnuToolsSettingsLocation",
                                                  "--unload",
                                                  QString::fromStdString(interactive.addin),
                                                  "--click",
                                                  "mnuEditorToolsCountWords",
                                                  "--click-button",
                                                  "Editor Tools:1",
                                                  "--print-addins",
                                                  "--unload",
                                                  QString::fromStdString(simple.addin),
                                                  "--unload",
                                                  "tools",
                                                  "--print-addins"});
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    const std::vector<std::string> addins = blocksStarting(host.out, "add-ins");
    ASSERT_EQ(addins.size(), 3u) << host.out;
    const std::string editor = "  EditorToolsProject " + inQuotes(simple.library) + "  pascal\n";
    const std::string tools = "  tools " + inQuotes(HALVEX_TOOLS_ADDIN) + "\n";
    EXPECT_EQ(addins[0], "add-ins\n  pascaltools " + inQuotes(interactive.library) +
                             "  pascal  client=\"Pascal Tools\"  version=1\n" + editor + tools);
    EXPECT_EQ(addins[1], "add-ins\n" + editor + tools);
    EXPECT_EQ(addins[2], "add-ins\n");
    // Each add-in's handler ran, the later ones after the first Pascal add-in went.
    for (const char *line :
         {"  mnuPascalHelloMenuClick mnuToolsHellofromPascal\n",
          "  mnuFormatMenuClick mnuEditorToolsFormat\n", "  Tools Plugin keeps its settings in\n",
          "  mnuCountMenuClick mnuEditorToolsCountWords\n",
          "  btnCountButtonClick Count the words\n"})
        EXPECT_NE(host.out.find(line), std::string::npos) << line << host.out;
}

// Which Are Loaded names each client of the host's server, by the name and version it gives.
class PascalWhichAreLoaded : public hosttest::HostWindowTest {};

TEST_F(PascalWhichAreLoaded, ListsTheClientsOfAPascalAddin) {
    const std::string addin = HALVEX_PASCAL_TOOLS_ADDIN;
    if (addin.empty())
        GTEST_SKIP() << "Free Pascal (fpc) was not found when the build was configured, so the "
                        "build made no Pascal add-in";
    window->Manager()->setPascalServerPath(HALVEX_PASCAL_SERVER);
    const halvex::TAddinLoadResult result = window->Manager()->loadAddin(addin);
    ASSERT_TRUE(result) << result.Message;
    modal.pushMessageBoxResult(halvex::id::OK);
    click("mnuAddinsLoaded");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::to_string(halvex::mb::OK | halvex::mb::ICONINFORMATION) +
                              "|pascaltools (" + addin +
                              ")\n    Pascal Tools, version 1\n\n"
                              "Add-ins are loaded at start from " +
                              halvex::HostWindow::defaultAddinDirectory().toStdString());
}

} // namespace
