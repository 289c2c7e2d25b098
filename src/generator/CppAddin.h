#pragma once

#include "generator/Generator.h"
#include "generator/PluginDescription.h"

#include <optional>
#include <string>
#include <string_view>

namespace halvex {

// The C++ flavour of the generator: the same answers as an add-in of the C++ SDK, one source
// file and the CMake project that builds it with halvex_add_addin. The class inserts and
// removes the items as the Pascal unit does, in the same order with the same arguments and
// guards; the Interactive style's name and version go to the host through HALVEX_ADDIN_NAME and
// HALVEX_ADDIN_VERSION instead of the shared server. Lines end in LF, as C++ sources here do.

// Where the source goes: the unit file name with its file name's base and ".cpp"
// ("src/ToolsAddin.pas" gives "src/ToolsAddin.cpp").
std::string cppSourceFileName(const std::string &unitFile);
// Where the CMake project goes: CMakeLists.txt in the project file's folder; empty for an
// empty project file name, which then fails to be written as the library project would.
std::string cppProjectFileName(const std::string &projectFile);
// The add-in's target, and so its library's name: the project file's base.
std::string cppTargetName(const PluginDescription &d);
// The name the source and the exports use for the one instance: the instance variable name
// with a lower-case first letter, or "plugin" when that is no C++ identifier.
std::string cppInstanceName(const PluginDescription &d);

// Whether a name can stand as a C++ identifier: letters, digits and underscores, not starting
// with a digit, and no keyword.
bool isCppIdentifier(std::string_view name);
// Why a name cannot stand where C++ wants an identifier, or nothing when it can.
std::optional<std::string> notACppIdentifier(std::string_view name);

// A C++ string literal that holds exactly the bytes of text. Quotes, backslashes and control
// characters are escaped, "??" is broken so that it never reads as a trigraph, and bytes that
// are no valid UTF-8, C1 controls and the invisible or direction-changing characters are
// written as octal escapes; any other UTF-8 stands as it is, so that the source reads as the
// answers do.
std::string cppStringLiteral(std::string_view text);
// A CMake argument that holds exactly text: bare when it is plain, else quoted with escapes, so
// that nothing in it can end the argument or expand a variable.
std::string cmakeArgument(std::string_view text);

// The source of the add-in, replacing what the buffer held.
void buildCppSource(UnitBuffer &buffer, const PluginDescription &d);
// CMakeLists.txt, which names the source by `sourcePath` (relative to its own folder).
void buildCppProject(UnitBuffer &buffer, const PluginDescription &d, std::string_view sourcePath);

// The source's path as CMakeLists.txt at `projectFile` names it: relative to the project's
// folder when it can be, else absolute.
std::string cppSourceReference(const std::string &sourceFile, const std::string &projectFile);

std::string buildCppSourceText(const PluginDescription &d);
std::string buildCppProjectText(const PluginDescription &d, std::string_view sourcePath);

} // namespace halvex
