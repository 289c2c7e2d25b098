// What the road tests share: answers read as the generator reads them, the menus and toolbars
// the host should print once an add-in written from them is loaded, and the host's printout cut
// into its blocks. The Pascal and the C++ road use them alike.
#pragma once

#include "support/FreePascal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace roadtest {

using halvex::testing::ProgramRun;

// Runs a program of the build; the host keeps its settings and state in folders of the test's
// own.
inline ProgramRun run(const QString &program, const QStringList &arguments) {
    static const QTemporaryDir kConfig;
    static const QTemporaryDir kState;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", kConfig.path());
    environment.insert("XDG_STATE_HOME", kState.path());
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

inline Answers readAnswers(const QString &path) {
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

inline std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

inline std::string inQuotes(const std::string &text) {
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
inline std::unique_ptr<Node> parseMenu(const std::string &block) {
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
inline void print(const Node &node, int depth, std::string &out) {
    if (depth == 1 && node.name == "mnuAddins")
        return;
    if (depth > 0)
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.line + "\n";
    for (const auto &child : node.children)
        print(*child, depth + 1, out);
}

inline std::string print(const Node &root) {
    std::string out;
    print(root, 0, out);
    return out;
}

inline void depthFirst(Node &node, std::vector<Node *> &nodes) {
    for (auto &child : node.children) {
        nodes.push_back(child.get());
        depthFirst(*child, nodes);
    }
}

// The host's component name of an inserted item: "mnu" or the parent's name, then the caption
// without its punctuation and blanks.
inline std::string menuName(const std::string &caption, const std::string &prefix) {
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
    // Per menu of the answers: whether items went under it. A click on it opens them, as a
    // mouse's does, and reaches no handler.
    std::vector<bool> opens;
};

inline ExpectedMenu expectedMenu(const std::string &before, const Answers &a,
                                 const std::string &addin) {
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
        // A name that another item has already gets the lowest free number.
        const auto taken = [&](const std::string &name) {
            for (const auto *list : {&hosts, &inserted})
                for (const Node *n : *list)
                    if (lower(n->name) == lower(name))
                        return true;
            return false;
        };
        if (taken(node->name)) {
            int number = 2;
            while (taken(node->name + "_" + std::to_string(number)))
                ++number;
            node->name += "_" + std::to_string(number);
        }
        node->line = node->name + " " + inQuotes(m.caption) +
                     (m.hint.empty() ? "" : "  hint=" + inQuotes(m.hint)) + "  addin=" + addin;
        const int position = std::clamp(m.position, 0, static_cast<int>(parent->children.size()));
        expected.names.push_back(node->name);
        inserted.push_back(node.get());
        fields[lower(m.name)] = node.get();
        parent->children.insert(parent->children.begin() + position, std::move(node));
    }
    for (const Node *n : inserted)
        expected.opens.push_back(!n->children.empty());
    expected.text = print(*root);
    return expected;
}

inline std::string expectedToolbars(const Answers &a, const std::string &addin, bool empty) {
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

// The blocks of a host's printout: each starts at a line that is not indented.
inline std::vector<std::string> blocks(const std::string &out) {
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

inline std::vector<std::string> blocksStarting(const std::string &out, const std::string &header) {
    std::vector<std::string> found;
    for (const std::string &block : blocks(out))
        if (block.rfind(header + "\n", 0) == 0)
            found.push_back(block);
    return found;
}

// The host's steps for the road of one add-in: print the menus, load it, print what it added,
// click every item and button, unload it, print again, load it again; and the lines its filled-in
// handlers show for the clicks, in order. An item with items under it, or named as one of the
// host's own, is not clicked: `skipped` counts those.
// How --print-addins shows the client an Interactive add-in registered, after its file.
inline std::string clientColumn(const Answers &a) {
    return std::string("  client=") +
           (a.supportsName ? inQuotes(a.pluginName) : std::string("(no name)")) +
           (a.supportsVersion ? "  version=" + std::to_string(a.version) : "");
}

// The text of each message box the handlers showed, in order: its first line below the header.
inline std::vector<std::string> messageBoxTexts(const std::string &out) {
    std::vector<std::string> shown;
    for (const std::string &block :
         blocksStarting(out, "message box \"Halvex Add-in Host\" [no icon; OK]")) {
        const std::size_t first = block.find('\n') + 3;
        shown.push_back(block.substr(first, block.find('\n', first) - first));
    }
    return shown;
}

struct RoadScript {
    QStringList steps;
    std::vector<std::string> handlers;
    std::size_t skipped = 0;
};

inline RoadScript roadScript(const Answers &a, const ExpectedMenu &expected,
                             const std::string &toolbarsShown, const QString &library,
                             const QString &name) {
    RoadScript script;
    QStringList &steps = script.steps;
    std::vector<std::string> &handlers = script.handlers;
    std::size_t &skipped = script.skipped;
    steps = QStringList{"--headless", "--no-default-addins", "--print-menus",    "--load",
                        library,      "--print-menus",       "--print-toolbars", "--print-addins"};
    // Each item is clicked by the name the host gave it; one with items under it only opens
    // them, and a name the host's own menu has too would click the host's item, so those are
    // left out.
    for (std::size_t i = 0; i < a.menus.size(); ++i) {
        const std::string &item = expected.names[i];
        if (expected.opens[i] || std::find(expected.hostNames.begin(), expected.hostNames.end(),
                                           item) != expected.hostNames.end()) {
            ++skipped;
            continue;
        }
        steps << "--click" << QString::fromStdString(item);
        handlers.push_back(a.menus[i].name + "MenuClick " + item);
    }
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

    return script;
}

} // namespace roadtest
