// The road the system exists for: answers (and the golden add-ins) through the generator, built
// by Free Pascal with halvex-fpc-build, run in halvex-addin-host. The menus and toolbars it
// prints are those the answers describe, each click reaches its handler (a copy of the unit with
// the handlers' bodies filled in shows it), unloading leaves the host as it was and loading
// again works.
#include "HostFixture.h"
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

using halvex::testing::ProgramRun;

// Runs a program of the build; the host keeps its settings in a folder of the test's own.
ProgramRun run(const QString &program, const QStringList &arguments) {
    static const QTemporaryDir kConfig;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", kConfig.path());
    return halvex::testing::runProgram(program, arguments, {}, environment);
}

// What the answers describe, with the defaults of halvex-plugin-gen.
struct Menu {
    std::string name, caption, hint, parent;
    int position = 0;
};
struct Button {
    std::string name, hint, toolbar = "Standard Toolbar";
    int position = 0;
};
struct Answers {
    bool interactive = false;
    std::vector<Menu> menus;
    std::vector<Button> buttons;
    std::string className = "TNewPlugin", unitFile = "ClientPlugin1.pas",
                projectFile = "Project1.dpr", pluginName = "Plugin";
    bool supportsName = false, supportsVersion = false;
    int version = 1;
};

Answers readAnswers(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    const auto text = [](const QJsonObject &o, const char *key, std::string fallback = {}) {
        return o.contains(key) ? o[key].toString().toStdString() : fallback;
    };
    Answers a;
    a.interactive = json["style"].toString() == "interactive";
    int place = 0;
    for (const QJsonValue &b : json["buttons"].toArray()) {
        const QJsonObject o = b.toObject();
        a.buttons.push_back({text(o, "name"), text(o, "hint"),
                             text(o, "toolbar", "Standard Toolbar"), o["position"].toInt(place)});
        ++place;
    }
    for (const QJsonValue &m : json["menus"].toArray()) {
        const QJsonObject o = m.toObject();
        a.menus.push_back({text(o, "name"), text(o, "caption"), text(o, "hint"), text(o, "parent"),
                           o["position"].toInt(0)});
    }
    a.className = text(json, "className", a.className);
    a.unitFile = text(json, "unitFile", a.unitFile);
    a.projectFile = text(json, "projectFile", a.projectFile);
    a.pluginName = text(json, "pluginName", a.pluginName);
    a.supportsName = json["supportsName"].toBool(false);
    a.supportsVersion = json["supportsVersion"].toBool(false);
    a.version = json["version"].toInt(1);
    return a;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string inQuotes(const std::string &text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            result += '\\';
        result += c;
    }
    return result + '"';
}

// The host's menu as it prints it: one node per line, children indented by two.
struct Node {
    std::string name;
    std::string line; // without the indentation
    std::vector<std::unique_ptr<Node>> children;
};

// The "menu" block of a print.
std::unique_ptr<Node> parseMenu(const std::string &block) {
    auto root = std::make_unique<Node>();
    std::vector<Node *> path{root.get()};
    std::size_t start = block.find('\n') + 1;
    while (start < block.size()) {
        const std::size_t end = block.find('\n', start);
        const std::string line = block.substr(start, end - start);
        start = end + 1;
        const std::size_t depth = line.find_first_not_of(' ') / 2;
        path.resize(depth);
        auto node = std::make_unique<Node>();
        node->line = line.substr(depth * 2);
        node->name = node->line.substr(0, node->line.find(' '));
        path.push_back(node.get());
        path[depth - 1]->children.push_back(std::move(node));
    }
    return root;
}

// The menu as text, without the host's Add-ins menu, which lists the loaded add-ins.
void print(const Node &node, int depth, std::string &out) {
    if (depth == 1 && node.name == "mnuAddins")
        return;
    if (depth > 0)
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.line + "\n";
    for (const auto &child : node.children)
        print(*child, depth + 1, out);
}

std::string print(const Node &root) {
    std::string out;
    print(root, 0, out);
    return out;
}

void depthFirst(Node &node, std::vector<Node *> &nodes) {
    for (auto &child : node.children) {
        nodes.push_back(child.get());
        depthFirst(*child, nodes);
    }
}

// The host's component name of an inserted item: "mnu" or the parent's name, then the caption
// without its punctuation and blanks.
std::string menuName(const std::string &caption, const std::string &prefix) {
    std::string name = prefix + caption;
    const std::string_view removed = " .'\"-<,>@;:]}[{#~=+_)(*&^%$!\\|";
    name.erase(std::remove_if(name.begin(), name.end(),
                              [&](char c) { return removed.find(c) != std::string_view::npos; }),
               name.end());
    return name;
}

// The menu the host should show once the generated add-in ran: the items inserted as the
// generated constructor inserts them, and the name the host gives each menu of the answers.
struct ExpectedMenu {
    std::string text;
    std::vector<std::string> names;
    std::vector<std::string> hostNames; // the host's own items, which a name clicks first
};

ExpectedMenu expectedMenu(const std::string &before, const Answers &a, const std::string &addin) {
    std::unique_ptr<Node> root = parseMenu(before);
    ExpectedMenu expected;
    std::vector<Node *> hosts;
    depthFirst(*root, hosts);
    for (const Node *n : hosts)
        expected.hostNames.push_back(n->name);
    std::vector<Node *> inserted;
    std::map<std::string, Node *> fields; // the add-in's own menus by field name
    for (const Menu &m : a.menus) {
        Node *parent = root.get();
        if (!m.parent.empty()) {
            // FindMenu: the host's items first, then the inserted ones, by name in any case.
            Node *found = nullptr;
            for (const auto *list : {&hosts, &inserted})
                for (Node *n : *list)
                    if (!found && lower(n->name) == lower(m.parent))
                        found = n;
            if (!found)
                throw std::runtime_error("the answers name a parent the host lacks: " + m.parent);
            const auto own = fields.find(lower(m.parent));
            parent = own != fields.end() ? own->second : found;
        }
        auto node = std::make_unique<Node>();
        node->name = menuName(m.caption, parent == root.get() ? "mnu" : parent->name);
        node->line = node->name + " " + inQuotes(m.caption) +
                     (m.hint.empty() ? "" : "  hint=" + inQuotes(m.hint)) + "  addin=" + addin;
        const int position = std::clamp(m.position, 0, static_cast<int>(parent->children.size()));
        expected.names.push_back(node->name);
        inserted.push_back(node.get());
        fields[lower(m.name)] = node.get();
        parent->children.insert(parent->children.begin() + position, std::move(node));
    }
    expected.text = print(*root);
    return expected;
}

std::string expectedToolbars(const Answers &a, const std::string &addin, bool empty) {
    std::vector<std::pair<std::string, std::vector<const Button *>>> toolbars;
    for (const Button &b : a.buttons) {
        auto it = std::find_if(toolbars.begin(), toolbars.end(),
                               [&](const auto &t) { return lower(t.first) == lower(b.toolbar); });
        if (it == toolbars.end())
            it = toolbars.insert(toolbars.end(), {b.toolbar, {}});
        it->second.push_back(&b);
    }
    std::string out = "toolbars\n";
    for (auto &[name, buttons] : toolbars) {
        std::stable_sort(buttons.begin(), buttons.end(), [](const Button *x, const Button *y) {
            return std::max(x->position, 0) < std::max(y->position, 0);
        });
        if (empty) {
            out += "  " + inQuotes(name) + "  buttons=0  hidden\n";
            continue;
        }
        out += "  " + inQuotes(name) + "  buttons=" + std::to_string(buttons.size()) + "\n";
        int number = 0;
        for (const Button *b : buttons)
            out += "    " + std::to_string(++number) + " hint=" + inQuotes(b->hint) +
                   "  position=" + std::to_string(std::max(b->position, 0)) + "  addin=" + addin +
                   "\n";
    }
    return out;
}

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

// The blocks of a host's printout: each starts at a line that is not indented.
std::vector<std::string> blocks(const std::string &out) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = start;
        do
            end = out.find('\n', end) + 1;
        while (end > 0 && end < out.size() && out[end] == ' ');
        if (end == 0)
            end = out.size();
        result.push_back(out.substr(start, end - start));
        start = end;
    }
    return result;
}

std::vector<std::string> blocksStarting(const std::string &out, const std::string &header) {
    std::vector<std::string> found;
    for (const std::string &block : blocks(out))
        if (block.rfind(header + "\n", 0) == 0)
            found.push_back(block);
    return found;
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

    QStringList steps{"--headless", "--no-default-addins", "--print-menus",    "--load",
                      library,      "--print-menus",       "--print-toolbars", "--print-addins"};
    // Each item is clicked by the name the host gave it; a name the host's own menu has too
    // (the Tools golden's own "Tools") would click the host's item, so that one is left out.
    std::vector<std::string> handlers;
    std::size_t skipped = 0;
    for (std::size_t i = 0; i < a.menus.size(); ++i) {
        const std::string &item = expected.names[i];
        if (std::find(expected.hostNames.begin(), expected.hostNames.end(), item) !=
            expected.hostNames.end()) {
            ++skipped;
            continue;
        }
        steps << "--click" << QString::fromStdString(item);
        handlers.push_back(a.menus[i].name + "MenuClick " + item);
    }
    const std::string toolbarsShown = expectedToolbars(a, built.addin, false);
    // Button k of a toolbar, in the order the expected toolbars list them.
    std::string toolbar;
    int number = 0;
    for (std::size_t at = 0; at < toolbarsShown.size(); at = toolbarsShown.find('\n', at) + 1) {
        const std::string line = toolbarsShown.substr(at, toolbarsShown.find('\n', at) - at);
        if (line.rfind("  \"", 0) == 0) {
            toolbar = line.substr(3, line.find('"', 3) - 3);
            number = 0;
        } else if (line.rfind("    ", 0) == 0) {
            const std::size_t hint = line.find("hint=\"") + 6;
            const std::string text = line.substr(hint, line.find('"', hint) - hint);
            steps << "--click-button"
                  << QString::fromStdString(toolbar + ":" + std::to_string(++number));
            const auto button = std::find_if(a.buttons.begin(), a.buttons.end(),
                                             [&](const Button &x) { return x.hint == text; });
            handlers.push_back(button->name + "ButtonClick " + text);
        }
    }
    steps << "--unload" << name << "--print-menus"
          << "--print-toolbars"
          << "--load" << library << "--print-menus"
          << "--unload" << name;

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
        addins += std::string("  client=") +
                  (a.supportsName ? inQuotes(a.pluginName) : std::string("(no name)")) +
                  (a.supportsVersion ? "  version=" + std::to_string(a.version) : "");
    EXPECT_EQ(blocksStarting(host.out, "add-ins"), std::vector<std::string>{addins + "\n"});

    // Every click reached its handler, with the host's object for the item as Sender.
    std::vector<std::string> shown;
    for (const std::string &block :
         blocksStarting(host.out, "message box \"Halvex Add-in Host\" [no icon; OK]"))
        shown.push_back(block.substr(block.find('\n') + 3, block.find('\n', block.find('\n') + 1) -
                                                               block.find('\n') - 3));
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
    window->Manager()->SetPascalServerPath(HALVEX_PASCAL_SERVER);
    const halvex::TAddinLoadResult result = window->Manager()->LoadAddin(addin);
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
