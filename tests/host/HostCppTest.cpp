// The C++ road: answers through halvex-plugin-gen --language cpp, built with CMake against the
// installed SDK (the install test's prefix) under the project's warnings made errors, and run in
// halvex-addin-host. The host shows what the answers say and, where Free Pascal is there, exactly
// what the Pascal add-in of the same answers shows; every click reaches its handler (a copy of the
// source with the handlers filled in shows it); unloading leaves the host as it was.
#include "RoadSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace roadtest;

struct CppCase {
    std::string label;
    std::string answers; // a file of examples/answers/, or the JSON itself
    bool isJson = false;
};

void PrintTo(const CppCase &c, std::ostream *os) {
    *os << c.label;
}

std::vector<CppCase> cppCases() {
    std::vector<CppCase> cases;
    for (const QString &file :
         QDir(QStringLiteral(HALVEX_EXAMPLES_DIR "/answers")).entryList({"*.json"}, QDir::Files))
        cases.push_back(
            {"Example" + QString(file).remove('-').chopped(5).toStdString(), file.toStdString()});
    const std::vector<CppCase> awkward = {
        // Quotes, backslashes, '%', "??=", an apostrophe and text beyond ASCII, all of which the
        // host must get byte for byte. (Pascal cannot take the apostrophe.)
        {"Texts",
         R"({"menus": [{"name": "mnuQuote", "caption": "Don't \"Quote\" \\ 100%", "position": 1,
              "hint": "Ünïcødé \"東京\" \\ 100% ??= ?\\?/ end", "parent": "mnuTools"}],
             "buttons": [{"name": "btnText", "hint": "Größe 50% ??= it's", "toolbar": "Wörter ??!"}],
             "projectFile": "Texts.dpr"})",
         true},
        // Under the add-in's own menu, named in another letter case, under an item of its own
        // one level down, and under the host's Help menu.
        {"Parents",
         R"({"menus": [{"name": "mnuOwn", "caption": "Own", "position": 2, "hint": "own"},
              {"name": "mnuOwnAlpha", "caption": "Alpha", "parent": "MNUOWN", "hint": "a"},
              {"name": "mnuOwnAlphaBeta", "caption": "Beta", "parent": "mnuOwnAlpha",
               "position": 7, "hint": "b"},
              {"name": "mnuHelpMore", "caption": "More", "parent": "mnuHelp", "hint": "more"}],
             "projectFile": "Parents.dpr"})",
         true},
        // Several toolbars, one named in two letter cases, positions out of order and below 0.
        {"Toolbars",
         R"({"buttons": [{"name": "btnA", "hint": "A", "toolbar": "One", "position": 2},
              {"name": "btnB", "hint": "B", "toolbar": "Two", "position": -1},
              {"name": "btnC", "hint": "C", "toolbar": "one", "position": 0},
              {"name": "btnD", "hint": "D", "toolbar": "Three", "position": 5}],
             "projectFile": "Toolbars.dpr"})",
         true},
        // Nothing to insert; the name and version are all it gives.
        {"EmptyInteractive",
         R"({"style": "interactive", "createShared": true, "sharedUnit": "EmptyShared.pas",
             "supportsName": true, "pluginName": "Ünï \"Q\" 100%", "supportsVersion": true,
             "version": 7, "projectFile": "EmptyInteractive.dpr"})",
         true},
        {"NameOnly",
         R"({"style": "interactive", "createShared": true, "sharedUnit": "NameShared.pas",
             "supportsName": true, "pluginName": "Named", "unitFile": "Named.pas",
             "menus": [{"name": "mnuNamed", "caption": "Named", "parent": "mnuTools"}],
             "projectFile": "NameOnly.dpr"})",
         true},
    };
    cases.insert(cases.end(), awkward.begin(), awkward.end());
    return cases;
}

QString answersFile(const CppCase &c, const QString &dir) {
    if (!c.isJson)
        return QStringLiteral(HALVEX_EXAMPLES_DIR "/answers/") + QString::fromStdString(c.answers);
    const QString path = dir + "/" + QString::fromStdString(c.label) + ".json";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(c.answers)) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

// Fills each empty click handler with a message box naming the handler and its Sender.
void fillHandlers(const QString &sourcePath) {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + sourcePath.toStdString());
    QString text = QString::fromUtf8(source.readAll());
    source.close();
    for (const auto &[kind, item, sender] : {std::tuple{"Menu", "THMenuItem", "GetName"},
                                             std::tuple{"Button", "THButtonItem", "GetHint"}}) {
        const QRegularExpression handler(
            QStringLiteral("void (\\w+)::(\\w+%1Click)\\(%2 \\* /\\*Sender\\*/\\) \\{\\n"
                           "    // Add code here for the \\w+ click\\.\\n\\}")
                .arg(kind, item));
        text.replace(handler, QStringLiteral("void \\1::\\2(%1 *Sender) {\n"
                                             "    FService->MessageBox(StringToHString(\"\\2 \" + "
                                             "HStringToString(Sender->%2())), 0);\n}")
                                  .arg(item, sender));
    }
    if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + sourcePath.toStdString());
    source.write(text.toUtf8());
}

ProgramRun mustRun(const QString &program, const QStringList &arguments, const char *what) {
    const ProgramRun r = run(program, arguments);
    if (r.status != 0)
        throw std::runtime_error(std::string(what) + " failed:\n" + r.out + r.err);
    return r;
}

// Every case generated and filled in, then built in one CMake project that adds each case's
// own project as a folder: one configuration and one build for all of them.
class GeneratedCppAddin : public ::testing::TestWithParam<CppCase> {
public:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        try {
            QString top = "cmake_minimum_required(VERSION 3.25)\nproject(CppRoad LANGUAGES CXX)\n";
            for (const CppCase &c : cppCases()) {
                const QString folder = dir_->path() + "/" + QString::fromStdString(c.label);
                QDir().mkpath(folder);
                const ProgramRun gen = mustRun(QStringLiteral(HALVEX_PLUGIN_GEN),
                                               {"--answers", answersFile(c, dir_->path()),
                                                "--language", "cpp", "--output-dir", folder},
                                               "halvex-plugin-gen");
                fillHandlers(QString::fromStdString(gen.out.substr(0, gen.out.find('\n'))));
                top += "add_subdirectory(" + QString::fromStdString(c.label) + ")\n";
            }
            QFile cmake(dir_->path() + "/CMakeLists.txt");
            if (!cmake.open(QIODevice::WriteOnly) || cmake.write(top.toUtf8()) < 0)
                throw std::runtime_error("cannot write the CMake project");
            cmake.close();
            QStringList configure{"-S",
                                  dir_->path(),
                                  "-B",
                                  dir_->path() + "/build",
                                  "-G",
                                  HALVEX_CMAKE_GENERATOR,
                                  "-DCMAKE_PREFIX_PATH=" HALVEX_INSTALL_PREFIX,
                                  "-DCMAKE_CXX_COMPILER=" HALVEX_CXX_COMPILER,
                                  "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF",
                                  "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror"};
            if (!std::string_view(HALVEX_CXX_LAUNCHER).empty())
                configure << "-DCMAKE_CXX_COMPILER_LAUNCHER=" HALVEX_CXX_LAUNCHER;
            mustRun(QStringLiteral(HALVEX_CMAKE), configure, "configuring the add-ins");
            mustRun(QStringLiteral(HALVEX_CMAKE), {"--build", dir_->path() + "/build"},
                    "building the add-ins");
        } catch (const std::exception &e) {
            buildError = e.what();
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

protected:
    static QTemporaryDir *dir_;
    static std::string buildError;
};

QTemporaryDir *GeneratedCppAddin::dir_ = nullptr;
std::string GeneratedCppAddin::buildError;

// What a host shows of an add-in loaded alone: its menus (without the Add-ins menu, which
// names the library's path) and its toolbars.
std::string menusAndToolbars(const QString &library) {
    const ProgramRun r = mustRun(QStringLiteral(HALVEX_HOST_PROGRAM),
                                 {"--headless", "--no-default-addins", "--load", library,
                                  "--print-menus", "--print-toolbars"},
                                 "the host");
    const std::vector<std::string> menus = blocksStarting(r.out, "menu");
    const std::vector<std::string> toolbars = blocksStarting(r.out, "toolbars");
    if (menus.size() != 1 || toolbars.size() != 1)
        throw std::runtime_error("the host printed no menus and toolbars:\n" + r.out);
    return print(*parseMenu(menus[0])) + toolbars[0];
}

TEST_P(GeneratedCppAddin, RunsInTheHostAsItsAnswersSay) {
    ASSERT_EQ(buildError, "");
    const CppCase &c = GetParam();
    const QString folder = dir_->path() + "/" + QString::fromStdString(c.label);
    const Answers a = readAnswers(answersFile(c, dir_->path()));
    const std::string target = a.projectFile.substr(0, a.projectFile.size() - 4);
    const QString library = dir_->path() + "/build/" + QString::fromStdString(c.label) + "/lib" +
                            QString::fromStdString(target) + ".so";
    ASSERT_TRUE(QFile::exists(library)) << library.toStdString();

    const ProgramRun first = run(QStringLiteral(HALVEX_HOST_PROGRAM),
                                 {"--headless", "--no-default-addins", "--print-menus"});
    ASSERT_EQ(first.status, 0) << first.err;
    const ExpectedMenu expected = expectedMenu(first.out, a, target);
    const std::string toolbarsShown = expectedToolbars(a, target, false);
    const RoadScript script =
        roadScript(a, expected, toolbarsShown, library, QString::fromStdString(target));

    const ProgramRun host = run(QStringLiteral(HALVEX_HOST_PROGRAM), script.steps);
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    const std::vector<std::string> menus = blocksStarting(host.out, "menu");
    ASSERT_EQ(menus.size(), 4u) << host.out;
    const std::string hostMenuShown = print(*parseMenu(first.out));
    EXPECT_EQ(print(*parseMenu(menus[0])), hostMenuShown);
    EXPECT_EQ(print(*parseMenu(menus[1])), expected.text);
    EXPECT_EQ(print(*parseMenu(menus[2])), hostMenuShown);
    EXPECT_EQ(print(*parseMenu(menus[3])), expected.text);
    const std::vector<std::string> toolbars = blocksStarting(host.out, "toolbars");
    ASSERT_EQ(toolbars.size(), 2u) << host.out;
    EXPECT_EQ(toolbars[0], toolbarsShown);
    EXPECT_EQ(toolbars[1], expectedToolbars(a, target, true));

    // An Interactive add-in is listed by the name and version it exports.
    std::string addins = "add-ins\n  " + target + " " + inQuotes(library.toStdString());
    if (a.interactive && (a.supportsName || a.supportsVersion))
        addins += clientColumn(a);
    EXPECT_EQ(blocksStarting(host.out, "add-ins"), std::vector<std::string>{addins + "\n"});

    const std::vector<std::string> shown = messageBoxTexts(host.out);
    EXPECT_EQ(shown, script.handlers) << host.out;
    EXPECT_EQ(script.handlers.size() + script.skipped, a.menus.size() + a.buttons.size());

    // The Pascal add-in of the same answers shows the same, where Pascal can take them.
    if (std::string_view(HALVEX_FPC).empty() || c.label == "Texts")
        return;
    const QString pascal = folder + "/pascal";
    QDir().mkpath(pascal);
    mustRun(QStringLiteral(HALVEX_PLUGIN_GEN),
            {"--answers", answersFile(c, dir_->path()), "--output-dir", pascal},
            "halvex-plugin-gen for Pascal");
    const ProgramRun built =
        mustRun(QStringLiteral(HALVEX_FPC_BUILD),
                {pascal + "/" + QString::fromStdString(a.projectFile)}, "halvex-fpc-build");
    EXPECT_EQ(menusAndToolbars(QString::fromStdString(built.out.substr(0, built.out.find('\n')))),
              menusAndToolbars(library));
}

INSTANTIATE_TEST_SUITE_P(Road, GeneratedCppAddin, ::testing::ValuesIn(cppCases()),
                         [](const ::testing::TestParamInfo<CppCase> &info) {
                             return info.param.label;
                         });

} // namespace
