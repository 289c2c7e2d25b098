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

} // namespace halvex::test
