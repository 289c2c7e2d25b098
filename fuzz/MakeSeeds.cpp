// Writes the harnesses' seed corpora: the example answers files and the answers of the golden
// descriptions for the answers reader, and the same descriptions in the generator's and the
// checks' own format; their menu captions under their parents for the menu names, their texts
// for the text conversions, and the wizard's and the toolbar's own sizes for the geometry.
//   fuzz_seeds EXAMPLES_DIR OUTPUT_DIR
#include "FuzzDescription.h"
#include "cli/AnswersJson.h"
#include "cli/AnswersReader.h"
#include "support/ToolsAddin.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

void write(const fs::path &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A text as FuzzDescription.h reads it: a 2-byte length and the bytes.
std::string text(std::string_view s) {
    const std::size_t length = std::min<std::size_t>(s.size(), 0xFFFF);
    return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)} +
           std::string(s.substr(0, length));
}

// A number as FuzzNumbers.h reads it: kind 1, a 2-byte size.
std::string size(int value) {
    return std::string{1, static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// The sizes the kit's controls have on the wizard's pages and toolbars.
void writeGeometrySeeds(const fs::path &dir) {
    // The wizard's browse edits, and one as narrow as it is tall.
    write(dir / "edit-401x21", '\0' + size(401) + size(21) + size(383) + size(401) + size(17));
    write(dir / "edit-21x21", '\0' + size(21) + size(21) + size(3) + size(21) + size(17));
    // A row of three toolbar buttons and a separator, the second out of order.
    std::string row{'\1', '\0', '\4'};
    for (const auto &[position, width] : {std::pair{0, 23}, {2, 23}, {1, 6}, {3, 23}})
        row += std::string{'\0', static_cast<char>(position + 2)} + size(width) + size(22) +
               size(0) + size(0);
    write(dir / "row-toolbar", row);
    // A 23 x 22 button with a 16 x 16 glyph, with and without a caption.
    write(dir / "content-glyph",
          '\2' + size(23) + size(22) + size(16) + size(16) + size(0) + size(0));
    write(dir / "content-caption",
          '\2' + size(75) + size(22) + size(16) + size(16) + size(30) + size(13));
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_seeds EXAMPLES_DIR OUTPUT_DIR\n";
        return 2;
    }
    const fs::path examples = fs::path(argv[1]) / "answers";
    const fs::path out = argv[2];
    for (const char *harness : {"fuzz_answers", "fuzz_generator", "fuzz_checks", "fuzz_geometry",
                                "fuzz_hstring", "fuzz_menu_name"})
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
        int n = 0;
        for (const halvex::MenuDefinition &m : d.lstMenus) {
            const std::string caption = halvex::fixedText(m.Caption);
            const std::string parent = halvex::fixedText(m.ParentName);
            const std::string item = name + "-" + std::to_string(n++);
            // Under its parent as the generated add-in inserts it, and at the top level.
            write(out / "fuzz_menu_name" / (item + "-under"), '\1' + text(parent) + text(caption));
            write(out / "fuzz_menu_name" / (item + "-top"), '\0' + text("") + text(caption));
            for (const std::string &t : {caption, halvex::fixedText(m.Hint)})
                write(out / "fuzz_hstring" / (item + "-" + std::to_string(t.size())), '\0' + t);
        }
        n = 0;
        for (const halvex::ButtonDefinition &b : d.lstButtons)
            for (const std::string &t : {b.toolbarName, b.Hint})
                write(out / "fuzz_hstring" / (name + "-button-" + std::to_string(n++)), '\0' + t);
    }
    write(out / "fuzz_menu_name" / "separator", '\1' + text("mnuTools") + text("-"));
    writeGeometrySeeds(out / "fuzz_geometry");
    return 0;
}
