#pragma once

#include "PluginDescription.h"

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
    PluginDescription d;
    d.rbSimple = false;
    d.rbInteractive = true;
    d.edtFileName = "C:\\Projects\\ToolsAddin.pas";
    d.edtProjName = "C:\\Projects\\ToolsProject.dpr";
    d.edtClassName = "TToolsPlugin";
    d.edtSharedUnit = "ToolsShared.pas";
    d.edtSharedClientClass = "TClientShared";
    d.edtSharedServer = "TServerShared";
    d.cbCreateShare = true;
    d.cgbName = true;
    d.edtPluginName = "Tools Plugin";
    d.cgbVersion = true;
    d.SpinEdit3 = 2;
    d.lstMenus.push_back(makeMenuDefinition("mnuTools", "Tools", 3, "Tools Menu", ""));
    d.lstMenus.push_back(makeMenuDefinition("mnuToolsRun", "Run", 0, "Run Menu", "mnuTools"));
    d.lstButtons.push_back({"Standard Toolbar", "btnRun", 0, "Run the tool"});
    return d;
}

} // namespace halvex::test
