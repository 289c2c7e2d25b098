// Any description through the generator: the same bytes every time, whether built whole or
// drained in pieces; UTF-8 out when UTF-8 went in, no menu text longer than its field, and no
// text substituted into a template and then read as a template itself. The C++ flavour too:
// the same bytes every time, UTF-8 out, and every literal read back as a compiler reads it
// gives exactly its text.
#include "FuzzDescription.h"
#include "generator/CppAddin.h"
#include "generator/Generator.h"
#include "generator/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using halvex::PluginDescription;

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

struct Texts {
    std::string unit, project, shared;
    bool operator==(const Texts &) const = default;
};

Texts whole(const PluginDescription &d) {
    return {halvex::buildUnitText(d), halvex::buildProjectText(d), halvex::buildSharedUnitText(d)};
}

Texts drained(const PluginDescription &d) {
    Texts texts;
    const auto build = [&](std::string &into, auto builder) {
        halvex::UnitBuffer buffer([&](std::string_view piece) { into.append(piece); });
        builder(buffer, d);
        buffer.finish();
    };
    build(texts.unit, halvex::buildUnit);
    build(texts.project, halvex::buildProject);
    build(texts.shared, halvex::buildSharedUnit);
    return texts;
}

std::vector<std::string *> textsOf(PluginDescription &d) {
    std::vector<std::string *> texts = {
        &d.edtSharedUnit, &d.edtSharedClientClass, &d.edtSharedServer, &d.edtPluginName,
        &d.edtClassName,  &d.edtFileName,          &d.edtProjName};
    for (halvex::MenuDefinition &m : d.lstMenus)
        texts.insert(texts.end(), {&m.Name, &m.Caption, &m.Hint, &m.ParentName});
    for (halvex::ButtonDefinition &b : d.lstButtons)
        texts.insert(texts.end(), {&b.toolbarName, &b.Name, &b.Hint});
    return texts;
}

// A literal of cppStringLiteral read as a compiler reads it (only the escapes it writes), or
// nothing when it holds what a literal must not: a raw control character, "??", a quote or
// backslash that is not escaped.
std::optional<std::string> readLiteral(std::string_view literal) {
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        return std::nullopt;
    literal = literal.substr(1, literal.size() - 2);
    if (literal.find("??") != std::string_view::npos)
        return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const auto c = static_cast<unsigned char>(literal[i]);
        if (c < 0x20 || c == 0x7F || c == '"')
            return std::nullopt;
        if (c != '\\') {
            text += static_cast<char>(c);
            continue;
        }
        if (++i == literal.size())
            return std::nullopt;
        switch (literal[i]) {
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case '"':
        case '\\':
        case '?':
            text += literal[i];
            break;
        default:
            if (i + 2 >= literal.size() || literal[i] < '0' || literal[i] > '3')
                return std::nullopt;
            text += static_cast<char>((literal[i] - '0') * 64 + (literal[i + 1] - '0') * 8 +
                                      (literal[i + 2] - '0'));
            i += 2;
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    halvex::fuzz::FuzzInput in(data, size);
    PluginDescription d = halvex::fuzz::readDescription(in);

    const Texts first = whole(d);
    require(whole(d) == first, "the same answers give the same bytes");
    require(drained(d) == first, "a drained buffer gives the same bytes");

    bool utf8 = true;
    for (std::string *text : textsOf(d))
        utf8 = utf8 && halvex::isValidUtf8(*text);
    if (utf8)
        require(halvex::isValidUtf8(first.unit) && halvex::isValidUtf8(first.project) &&
                    halvex::isValidUtf8(first.shared),
                "UTF-8 answers give UTF-8 files");

    // Each menu's hint statement holds its name and hint as the fields hold them.
    for (const halvex::MenuDefinition &m : d.lstMenus) {
        const std::string_view name = halvex::fieldText(m.Name);
        const std::string_view hint = halvex::fieldText(m.Hint);
        require(name.size() <= 255 && hint.size() <= 255, "a menu text fits its field");
        const std::string line = "\r\n  " + std::string(name) + ".SetHint(StringToHString('" +
                                 std::string(hint) + "'));\r\n";
        require(first.unit.find(line) != std::string::npos, "menu texts are cut to their field");
    }

    // The C++ flavour.
    const std::string source = halvex::buildCppSourceText(d);
    const std::string project =
        halvex::buildCppProjectText(d, halvex::cppSourceFileName(d.edtFileName));
    require(halvex::buildCppSourceText(d) == source, "the same answers give the same C++ bytes");
    require(halvex::isValidUtf8(source) || !utf8, "UTF-8 answers give a UTF-8 C++ source");
    for (std::string *text : textsOf(d)) {
        const std::string literal = halvex::cppStringLiteral(*text);
        require(halvex::isValidUtf8(literal), "a literal is UTF-8 whatever its text");
        require(readLiteral(literal) == *text, "a literal holds exactly its text");
    }
    for (const halvex::MenuDefinition &m : d.lstMenus)
        require(source.find(halvex::cppStringLiteral(halvex::fieldText(m.Caption))) !=
                    std::string::npos,
                "each caption stands in the source as its literal");
    require(!project.empty(), "a CMake project is written");

    // With every '%' of the answers turned into '#', the files differ exactly there: a text
    // is copied once and never scanned for placeholders again.
    for (std::string *text : textsOf(d))
        std::replace(text->begin(), text->end(), '%', '#');
    Texts marked = first;
    for (std::string *text : {&marked.unit, &marked.project, &marked.shared})
        std::replace(text->begin(), text->end(), '%', '#');
    require(whole(d) == marked, "no placeholder is substituted twice");
    return 0;
}
