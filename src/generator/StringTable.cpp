/*
 * Fills template placeholders at run time, checking the arguments as it goes. A template is first
 * cut into pieces, and then its text and the arguments are appended in turn to the caller's
 * string. A pattern passed as text is cut on each call, while the table's templates are all cut on
 * first use and shared by later calls.
 */
#include "generator/StringTable.h"

#include <charconv>
#include <stdexcept>
#include <vector>

namespace halvex {

namespace {

// A template cut at its placeholders: the text before each placeholder with the placeholder
// ('s' or 'd'), and last the text after them all (placeholder '\0').
struct Piece {
    // A view into the pattern, so the pattern's bytes must outlive the piece.
    std::string_view text;
    char placeholder;
};

// Yields one piece more than there are placeholders: "a%s%d" gives ("a", 's'), ("", 'd') and ("",
// '\0').
std::vector<Piece> split(std::string_view pattern) {
    std::vector<Piece> pieces;
    std::size_t copied = 0; // pattern bytes up to here are in pieces
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern, i)) {
            pieces.push_back({pattern.substr(copied, i - copied), pattern[i + 1]});
            copied = i + 2;
            // With the loop's own step this passes both characters of the placeholder.
            ++i;
        }
    }
    pieces.push_back({pattern.substr(copied), '\0'});
    return pieces;
}

void appendPieces(std::string &out, const std::vector<Piece> &pieces,
                  std::initializer_list<FormatArg> args) {
    // The closing piece takes no argument, hence the minus one. A wrong count throws before out is
    // touched.
    if (pieces.size() - 1 != args.size())
        throw std::logic_error(pieces.size() - 1 > args.size()
                                   ? "template has more placeholders than arguments"
                                   : "template has fewer placeholders than arguments");
    auto arg = args.begin();
    for (const Piece &piece : pieces) {
        out.append(piece.text);
        if (piece.placeholder == '\0')
            break;
        // Checked piece by piece, so a throw here leaves the earlier pieces in out.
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

// Every template of the table cut once, so that formatting one does not scan it again.
const std::vector<Piece> &piecesOf(StringId id) {
    // The identifier serves as the index, so the enumerators must run from 0 without gaps and
    // SApplicationTitle must stay last.
    static const std::vector<std::vector<Piece>> kTable = [] {
        std::vector<std::vector<Piece>> all;
        for (int i = 0; i <= static_cast<int>(StringId::SApplicationTitle); ++i)
            all.push_back(split(loadString(static_cast<StringId>(i))));
        return all;
    }();
    return kTable[static_cast<std::size_t>(id)];
}

} // namespace

void appendFormatted(std::string &out, std::string_view pattern,
                     std::initializer_list<FormatArg> args) {
    appendPieces(out, split(pattern), args);
}

void appendFormatted(std::string &out, StringId id, std::initializer_list<FormatArg> args) {
    appendPieces(out, piecesOf(id), args);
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
