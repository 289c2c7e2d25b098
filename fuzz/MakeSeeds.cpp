// Writes the harnesses' seed corpora: the example answers files and the answers of the golden
// descriptions for the answers reader, and the same descriptions in the generator's and the
// checks' own format.
//   fuzz_seeds EXAMPLES_DIR OUTPUT_DIR
#include "FuzzDescription.h"
#include "app/CliAnswers.h"
#include "support/ToolsAddin.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

void write(const fs::path &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_seeds EXAMPLES_DIR OUTPUT_DIR\n";
        return 2;
    }
    const fs::path examples = fs::path(argv[1]) / "answers";
    const fs::path out = argv[2];
    for (const char *harness : {"fuzz_answers", "fuzz_generator", "fuzz_checks"})
        fs::create_directories(out / harness);

    std::vector<std::pair<std::string, halvex::PluginDescription>> descriptions;
    for (const fs::directory_entry &entry : fs::directory_iterator(examples)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string json{std::istreambuf_iterator<char>(in), {}};
        write(out / "fuzz_answers" / entry.path().filename(), json);
        std::vector<std::string> warnings;
        descriptions.emplace_back(entry.path().stem().string(),
                                  halvex::parseAnswers(json, entry.path().string(), warnings));
    }
    // The golden files' descriptions: the defaults and the Interactive tools add-in, also with
    // the Windows paths the golden tests give.
    halvex::PluginDescription tools = halvex::testing::toolsAddin();
    descriptions.emplace_back("golden-tools", tools);
    tools.edtFileName = "C:\\Projects\\ToolsAddin.pas";
    tools.edtProjName = "C:\\Projects\\ToolsProject.dpr";
    descriptions.emplace_back("golden-tools-paths", tools);
    descriptions.emplace_back("golden-defaults", halvex::PluginDescription{});

    for (const auto &[name, d] : descriptions) {
        write(out / "fuzz_answers" / (name + ".written.json"), halvex::answersJson(d));
        write(out / "fuzz_generator" / name, halvex::fuzz::writeDescription(d));
        write(out / "fuzz_checks" / name, halvex::fuzz::writeDescription(d));
    }
    return 0;
}
