/*
 * Renders menus, toolbars and add-in libraries as text by walking live objects and changing none
 * of them. Each describe function builds its own string stream and returns it whole, so the caller
 * decides where the text goes. Fields that hold a default value are left out, which keeps lines
 * short and makes a difference stand out. Text from captions, hints, paths and errors passes
 * through the escaping helpers first, and these keep one item on one line. buttonsInRow also fixes
 * the order in which toolbar buttons are numbered.
 */
#include "host/HostReport.h"

#include "addin/AddinManager.h"
#include "addin/AddinRegistry.h"
#include "addin/ButtonMain.h"
#include "addin/MenuItemMain.h"
#include "controls/HalvexButton.h"
#include "host/HostWindow.h"
#include "platform/Menus.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace halvex {

namespace {

// The field brings its own two leading spaces, so callers append it without a test; a null owner
// gives an empty string.
std::string addinOf(const TLoadedAddin *owner) {
    return owner ? "  addin=" + owner->Name : std::string();
}

// A code that gives no key sequence is printed as four hex digits, so the value is not lost: 255
// becomes 0x00FF.
std::string shortCutText(std::uint16_t shortCut) {
    const QKeySequence keys = TMenuItem::shortCutToKeySequence(shortCut);
    if (!keys.isEmpty())
        return keys.toString(QKeySequence::PortableText).toStdString();
    char raw[16];
    std::snprintf(raw, sizeof raw, "0x%04X", shortCut);
    return raw;
}

// Writes the item's line and then calls itself for the children one level deeper, so a submenu
// follows its heading directly. Two spaces go with each level: depth 1 starts at column 2, depth 3
// at column 6.
void describeItem(std::ostringstream &out, const TMenuItem &item,
                  const THalvexAddinManager *manager, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ')
        << (item.Name().empty() ? std::string("(unnamed)") : item.Name()) << ' '
        << quoted(item.Caption());
    if (item.ShortCut() != 0)
        out << "  shortcut=" << shortCutText(item.ShortCut());
    if (!item.Visible())
        out << "  hidden";
    if (!item.Enabled())
        out << "  disabled";
    if (item.Checked())
        out << "  checked";
    if (item.RadioItem())
        out << "  radio";
    if (item.GroupIndex() != 0)
        out << "  group=" << int(item.GroupIndex());
    // Zero is a real image index, so the test is for negative values here, while group and help
    // use zero as their default.
    if (item.ImageIndex() >= 0)
        out << "  image=" << item.ImageIndex();
    if (item.HelpContext() != 0)
        out << "  help=" << item.HelpContext();
    if (!item.Hint().isEmpty())
        out << "  hint=" << quoted(item.Hint());
    // Without a manager there is no registry to ask, and the item is described without its add-in.
    if (manager) {
        if (const THMenuItemMain *wrapper = manager->registry().menuOf(&item))
            out << addinOf(wrapper->Owner);
    }
    out << '\n';
    for (int i = 0; i < item.Count(); ++i)
        describeItem(out, *item.Items(i), manager, depth + 1);
}

const char *styleName(THalvexButtonStyle style) {
    switch (style) {
    case hbVSeperator:
        return "vertical separator";
    case hbHSeperator:
        return "horizontal separator";
    default:
        return "button";
    }
}

// Leaves the double quote alone, since only quoted() needs it escaped. The backslash is doubled so
// that a real line break, written as \n, can be told from a backslash typed before an n.
void appendEscaped(std::string &out, char c) {
    switch (c) {
    case '\\':
        out += "\\\\";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default:
        // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61, fall below 0x20
        // and be escaped. With it, only control characters match, so that 0x1B becomes \x1B.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
}

} // namespace

// The quote is handled here and the rest goes to the shared helper: a"b comes out as "a\"b".
std::string quoted(const std::string &text) {
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"')
            result += "\\\"";
        else
            appendEscaped(result, c);
    }
    return result + '"';
}

std::string escaped(const std::string &line) {
    std::string result;
    result.reserve(line.size());
    for (const char c : line)
        appendEscaped(result, c);
    return result;
}

std::string quoted(const QString &text) {
    return quoted(text.toStdString());
}

std::string describeMenu(const TMenu &menu, const THalvexAddinManager *manager) {
    std::ostringstream out;
    out << "menu\n";
    // The root is only a container, so its children are printed, starting at depth 1 under the
    // heading.
    const TMenuItem *root = menu.Items();
    for (int i = 0; i < root->Count(); ++i)
        describeItem(out, *root->Items(i), manager, 1);
    return out.str();
}

// Takes the panel's direct children that are buttons. Their order as children need not match the
// row, so they are sorted by x, then by Position; the stable sort keeps child order when both are
// equal.
std::vector<THalvexButton *> buttonsInRow(const TAddinPanel &panel) {
    std::vector<THalvexButton *> buttons;
    for (QObject *child : panel.children()) {
        if (auto *button = qobject_cast<THalvexButton *>(child))
            buttons.push_back(button);
    }
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto *a, const auto *b) {
        if (a->x() != b->x())
            return a->x() < b->x();
        return a->Position() < b->Position();
    });
    return buttons;
}

std::string describeToolbars(const THalvexAddinManager &manager) {
    std::ostringstream out;
    out << "toolbars\n";
    for (const std::string &name : manager.toolbarNames()) {
        const TAddinPanel *panel = manager.toolbarPanel(name);
        if (!panel)
            continue;
        out << "  " << quoted(name) << "  buttons=" << panel->ButtonCount;
        if (panel->isHidden())
            out << "  hidden";
        out << '\n';
        // Counts from 1, separators and hidden buttons included. HostWindow::findToolbarButton
        // numbers the same list, so a printed number can be used to name a button.
        int number = 0;
        for (const THalvexButton *button : buttonsInRow(*panel)) {
            out << "    " << ++number << " hint=" << quoted(button->Hint());
            if (!button->Caption().isEmpty())
                out << "  caption=" << quoted(button->Caption());
            out << "  position=" << button->Position();
            if (button->ButtonStyle() != hbButton)
                out << "  " << styleName(button->ButtonStyle());
            if (!button->isEnabled())
                out << "  disabled";
            if (button->Down())
                out << "  down";
            if (button->GroupIndex() != 0)
                out << "  group=" << button->GroupIndex();
            // Null when the registry knows no wrapper for this button; the image and add-in fields
            // are then left out.
            const THButtonMain *wrapper = manager.registry().buttonOf(button);
            if (wrapper && wrapper->ImageIndex >= 0)
                out << "  image=" << wrapper->ImageIndex;
            if (!button->Glyph().isNull())
                out << "  glyph=" << button->Glyph().width() << 'x' << button->Glyph().height();
            if (button->NumGlyphs() != 1)
                out << "  glyphs=" << button->NumGlyphs();
            if (button->isHiddenInRow())
                out << "  hidden";
            if (wrapper)
                out << addinOf(wrapper->Owner);
            out << '\n';
        }
    }
    return out.str();
}

std::string describeAddins(const THalvexAddinManager &manager) {
    std::ostringstream out;
    out << "add-ins\n";
    for (const auto &addin : manager.AddinList()) {
        out << "  " << addin->Name << ' ' << quoted(addin->Path);
        // A Pascal add-in, and who the add-in says it is, by name and version.
        if (addin->IsPascal)
            out << "  pascal";
        for (const TAddinClient &client : addinClients(*addin)) {
            out << "  client=" << (client.Name ? quoted(*client.Name) : "(no name)");
            if (client.Version)
                out << "  version=" << *client.Version;
            if (!client.Error.empty())
                out << "  error=" << quoted(client.Error);
        }
        out << '\n';
    }
    return out.str();
}

std::string describeLibraries(const HostWindow &window) {
    std::ostringstream out;
    out << describeAddins(*window.Manager());
    for (const HostWindow::Library &library : window.libraries()) {
        // Loaded libraries were already written by describeAddins above, so a second line for them
        // is skipped.
        if (library.state == HostWindow::Library::State::Loaded)
            continue;
        out << "  " << escaped(library.name.toStdString()) << ' ' << quoted(library.path)
            << (library.state == HostWindow::Library::State::HeldBack ? "  held-back="
                                                                      : "  refused=")
            << quoted(library.reason) << '\n';
    }
    return out.str();
}

} // namespace halvex
