// Any description through the generator: the same bytes every time, whether built whole or
// drained in pieces; UTF-8 out when UTF-8 went in, no menu text longer than its field, and no
// text substituted into a template and then read as a template itself.
#include "FuzzDescription.h"
#include "generator/Generator.h"
#include "generator/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
