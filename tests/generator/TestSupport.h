#pragma once

#include "generator/PluginDescription.h"
#include "support/ToolsAddin.h"

#include <fstream>
#include <iterator>
#include <string>

namespace halvex::test {

inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string golden(const std::string &name) {
    return readFile(std::string(HALVEX_GOLDEN_DIR) + "/" + name);
}

// The Interactive description whose unit, project and shared unit the golden files hold.
inline PluginDescription toolsDescription() {
    PluginDescription d = testing::toolsAddin();
    d.edtFileName = "C:\\Projects\\ToolsAddin.pas";
    d.edtProjName = "C:\\Projects\\ToolsProject.dpr";
    return d;
}

// Items under the host's Tools menu and under the add-in's own menu: the description of the
// golden file simple_host_parent.pas.
inline PluginDescription hostParentDescription() {
    PluginDescription d;
    d.lstMenus = {
        makeMenuDefinition("mnuWordCount", "&Word Count", 99, "Counts the words", "mnuTools"),
        makeMenuDefinition("mnuCounts", "Counts", 5, "Counts", ""),
        makeMenuDefinition("mnuCountsLines", "&Lines", 0, "Counts the lines", "mnuCounts")};
    d.lstButtons = {{"Standard Toolbar", "btnCount", 1, "Count the words"}};
    d.edtClassName = "TWordCount";
    d.edtFileName = "WordCount.pas";
    return d;
}

} // namespace halvex::test
