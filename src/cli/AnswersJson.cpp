/*
 * The description becomes JSON text from the inside out: scalars are turned into literals first,
 * buttons and menus into small objects, those into arrays, and the top-level object joins the
 * finished pieces. The object and array helpers paste in what they are given without escaping it,
 * so a value must already be valid JSON when it reaches them; text gets there through jsonQuoted.
 * Indents are fixed by depth, so the callers and helpers have to agree on them.
 */
#include "cli/AnswersJson.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace halvex {

std::string jsonQuoted(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass the test for
        // controls below 0x20; the cast prevents that.
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        // The C0 and C1 controls and DEL: a terminal would act on them.
        unsigned control = 0x100;
        if (c < 0x20 || c == 0x7F)
            control = c;
        else if (c == 0xC2 && i + 1 < text.size() &&
                 static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            control = static_cast<unsigned char>(text[++i]);
        if (control != 0x100) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", control);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

namespace {

// Objects are written by hand so that the keys stand in the order of the wizard's pages.
using Member = std::pair<const char *, std::string>;

// The indent is that of the closing brace; members go two spaces deeper. The opening brace gets
// none, because it follows a key or an indent already written.
std::string jsonObject(const std::vector<Member> &members, const std::string &indent) {
    std::string out = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out += indent + "  \"" + members[i].first + "\": " + members[i].second;
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    return out + indent + "}";
}

// Its indents suit an array that is a member of the top-level object, so items must be built with
// an indent of four spaces.
std::string jsonArray(const std::vector<std::string> &items) {
    if (items.empty())
        return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += "    " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return out + "  ]";
}

// std::to_string would turn a bool into 1 or 0, which JSON reads as numbers.
std::string boolText(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::string answersJson(const PluginDescription &d) {
    std::vector<std::string> buttons;
    for (const ButtonDefinition &b : d.lstButtons)
        buttons.push_back(jsonObject({{"name", jsonQuoted(b.Name)},
                                      {"position", std::to_string(b.Position)},
                                      {"hint", jsonQuoted(b.Hint)},
                                      {"toolbar", jsonQuoted(b.toolbarName)}},
                                     "    "));
    std::vector<std::string> menus;
    for (const MenuDefinition &m : d.lstMenus)
        menus.push_back(jsonObject({{"name", jsonQuoted(m.Name)},
                                    {"caption", jsonQuoted(m.Caption)},
                                    {"position", std::to_string(m.Position)},
                                    {"hint", jsonQuoted(m.Hint)},
                                    {"parent", jsonQuoted(m.ParentName)}},
                                   "    "));
    // The keys match kTopKeys in spelling and order; the two must change together for printed
    // answers to be readable again.
    return jsonObject({{"style", d.isInteractive() ? "\"interactive\"" : "\"simple\""},
                       {"buttons", jsonArray(buttons)},
                       {"menus", jsonArray(menus)},
                       {"sharedUnit", jsonQuoted(d.edtSharedUnit)},
                       {"createShared", boolText(d.cbCreateShare)},
                       {"sharedClientClass", jsonQuoted(d.edtSharedClientClass)},
                       {"sharedServerClass", jsonQuoted(d.edtSharedServer)},
                       {"supportsName", boolText(d.cgbName)},
                       {"pluginName", jsonQuoted(d.edtPluginName)},
                       {"supportsVersion", boolText(d.cgbVersion)},
                       {"version", std::to_string(d.SpinEdit3)},
                       {"className", jsonQuoted(d.edtClassName)},
                       {"unitFile", jsonQuoted(d.edtFileName)},
                       {"projectFile", jsonQuoted(d.edtProjName)}},
                      "") +
           "\n";
}

} // namespace halvex
