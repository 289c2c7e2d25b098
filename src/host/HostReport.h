#pragma once

#include <QString>
#include <string>
#include <vector>

namespace halvex {

class HostWindow;
class THalvexAddinManager;
class THalvexButton;
class TAddinPanel;
class TMenu;

// The host's state as plain text, one line per thing, for scripts and tests: the menu tree,
// the add-in toolbars and the loaded add-ins. Indentation shows nesting; a line holds the name
// and the quoted text first, then the state that differs from the default.
//
// Menu items:   mnuToolsRun "Run"  shortcut=F9  checked  hint="Runs the tool"  addin=tools
// Buttons:      1 hint="Run the tool"  position=0  glyph=16x16  addin=tools
std::string describeMenu(const TMenu &menu, const THalvexAddinManager *manager);
std::string describeToolbars(const THalvexAddinManager &manager);
std::string describeAddins(const THalvexAddinManager &manager);
// describeAddins, and after the loaded add-ins every other library the window tried or holds
// back, with its state:   crash "/path/libcrash.so"  held-back="crashed the host in ..."
//                         broken "/path/libbroken.so"  refused="it exports no entry point ..."
std::string describeLibraries(const HostWindow &window);

// The add-in buttons of a toolbar panel in the order they stand in its row.
std::vector<THalvexButton *> buttonsInRow(const TAddinPanel &panel);

// Text in double quotes, with backslash, quote and control characters escaped, so that a line
// never breaks and its fields are never ambiguous.
std::string quoted(const QString &text);
std::string quoted(const std::string &text);
// One line of text as it is, but for backslash and control characters, which are escaped as in
// quoted(): what an add-in says can neither break the line nor move the terminal's cursor.
std::string escaped(const std::string &line);

} // namespace halvex
