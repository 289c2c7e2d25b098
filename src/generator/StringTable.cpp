#include "generator/StringTable.h"

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace halvex {

namespace {

// A template cut at its placeholders: the text before each placeholder with the placeholder
// ('s' or 'd'), and last the text after them all (placeholder '\0').
struct Piece {
    std::string_view text;
    char placeholder;
};

std::vector<Piece> split(std::string_view pattern) {
    std::vector<Piece> pieces;
    std::size_t copied = 0; // pattern bytes up to here are in pieces
    for (std::size_t i = pattern.find('%'); i != std::string_view::npos;
         i = pattern.find('%', i + 1)) {
        const char spec = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (spec != 's' && spec != 'd')
            continue;
        pieces.push_back({pattern.substr(copied, i - copied), spec});
        copied = i + 2;
        ++i;
    }
    pieces.push_back({pattern.substr(copied), '\0'});
    return pieces;
}

void appendPieces(std::string &out, const std::vector<Piece> &pieces,
                  std::initializer_list<FormatArg> args) {
    if (pieces.size() - 1 != args.size())
        throw std::logic_error(pieces.size() - 1 > args.size()
                                   ? "template has more placeholders than arguments"
                                   : "template has fewer placeholders than arguments");
    auto arg = args.begin();
    for (const Piece &piece : pieces) {
        out.append(piece.text);
        if (piece.placeholder == '\0')
            break;
        if (arg->isNumber() != (piece.placeholder == 'd'))
            throw std::logic_error("template argument of the wrong kind");
        if (arg->isNumber()) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, arg->number()).ptr;
            out.append(digits, end);
        } else {
            out.append(arg->text());
        }
        ++arg;
    }
}

// Every template of the table cut once, when the program starts, so that the units' many
// lines are not scanned for placeholders line by line (nor a first-use guard checked). Nothing
// formats a template while the program's statics are made.
std::vector<std::vector<Piece>> cutTemplates() {
    std::vector<std::vector<Piece>> all;
    for (int i = 0; i <= static_cast<int>(StringId::SApplicationTitle); ++i)
        all.push_back(split(loadString(static_cast<StringId>(i))));
    return all;
}

const std::vector<std::vector<Piece>> kTemplates = cutTemplates();

const std::vector<Piece> &piecesOf(StringId id) {
    return kTemplates[static_cast<std::size_t>(id)];
}

} // namespace

void appendFormatted(std::string &out, std::string_view pattern,
                     std::initializer_list<FormatArg> args) {
    appendPieces(out, split(pattern), args);
}

void appendFormatted(std::string &out, StringId id, std::initializer_list<FormatArg> args) {
    appendPieces(out, piecesOf(id), args);
}

std::size_t formatInto(char *out, std::size_t room, StringId id,
                       std::initializer_list<FormatArg> args) {
    const std::vector<Piece> &pieces = piecesOf(id);
    constexpr std::size_t kMostArgs = 8;
    if (args.size() > kMostArgs) {
        std::string text;
        appendPieces(text, pieces, args);
        if (text.size() <= room)
            std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    if (pieces.size() - 1 != args.size())
        throw std::logic_error(pieces.size() - 1 > args.size()
                                   ? "template has more placeholders than arguments"
                                   : "template has fewer placeholders than arguments");
    // The arguments as texts, numbers written out, and the size of the whole. Plain arrays,
    // left unset: clearing them cost more than the rest of a short line.
    char digits[kMostArgs][24];
    const char *textData[kMostArgs];
    std::size_t textSize[kMostArgs];
    std::size_t size = pieces.back().text.size();
    std::size_t i = 0;
    for (const FormatArg &arg : args) {
        if (arg.isNumber() != (pieces[i].placeholder == 'd'))
            throw std::logic_error("template argument of the wrong kind");
        if (arg.isNumber()) {
            const auto end =
                std::to_chars(digits[i], digits[i] + sizeof digits[i], arg.number()).ptr;
            textData[i] = digits[i];
            textSize[i] = static_cast<std::size_t>(end - digits[i]);
        } else {
            textData[i] = arg.text().data();
            textSize[i] = arg.text().size();
        }
        size += pieces[i].text.size() + textSize[i];
        ++i;
    }
    if (size > room)
        return size;
    for (std::size_t k = 0; k < args.size(); ++k) {
        detail::copyShort(out, pieces[k].text.data(), pieces[k].text.size());
        out += pieces[k].text.size();
        detail::copyShort(out, textData[k], textSize[k]);
        out += textSize[k];
    }
    detail::copyShort(out, pieces.back().text.data(), pieces.back().text.size());
    return size;
}

std::string formatText(std::string_view pattern, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 64);
    appendFormatted(out, pattern, args);
    return out;
}

std::string formatString(StringId id, std::initializer_list<FormatArg> args) {
    std::string out;
    appendFormatted(out, id, args);
    return out;
}

} // namespace halvex
