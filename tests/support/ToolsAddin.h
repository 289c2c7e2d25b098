#pragma once

#include "generator/PluginDescription.h"

namespace halvex::testing {

// The Tools add-in of examples/answers/tools-addin.json, field by field: Interactive, two menus
// (one under the other), one button, a shared unit with name and version support. Its files
// are the golden ones.
inline PluginDescription toolsAddin() {
    PluginDescription d;
    d.style = PluginStyle::Interactive;
    d.lstMenus.push_back(makeMenuDefinition("mnuTools", "Tools", 3, "Tools Menu", ""));
    d.lstMenus.push_back(makeMenuDefinition("mnuToolsRun", "Run", 0, "Run Menu", "mnuTools"));
    d.lstButtons.push_back({"Standard Toolbar", "btnRun", 0, "Run the tool"});
    d.edtSharedUnit = "ToolsShared.pas";
    d.edtSharedClientClass = "TClientShared";
    d.edtSharedServer = "TServerShared";
    d.cbCreateShare = true;
    d.cgbName = true;
    d.edtPluginName = "Tools Plugin";
    d.cgbVersion = true;
    d.SpinEdit3 = 2;
    d.edtClassName = "TToolsPlugin";
    d.edtFileName = "ToolsAddin.pas";
    d.edtProjName = "ToolsProject.dpr";
    return d;
}

} // namespace halvex::testing
