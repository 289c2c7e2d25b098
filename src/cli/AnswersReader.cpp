#include "cli/AnswersReader.h"

#include "cli/AnswersEncoding.h"
#include "cli/AnswersHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

namespace halvex {

namespace {

// The answers as RapidJSON reads them: a chunk of the source at a time, so the input is never
// held whole. Lines and characters are counted as chunks go by, so that an error can be placed
// by line and column (in characters) although the text before it is gone. The chunk before
// the current one is kept, since an error can point a few bytes back (to the start of an
// escape or of a bad UTF-8 sequence) across the boundary.
class AnswersStream {
public:
    using Ch = char;

    AnswersStream(ByteSource &source, std::size_t cap) : source_(source), cap_(cap) {
        for (Chunk &chunk : chunks_)
            chunk.bytes.reset(new char[kChunkSize + 1]);
        load();
    }

    // RapidJSON's input stream: a zero stands for the end, as it does in a C string.
    Ch Peek() const { return *current_; }
    Ch Take() {
        const Ch c = *current_;
        if (current_ != end_ && ++current_ == end_)
            next();
        return c;
    }
    std::size_t Tell() const { return chunk().base + static_cast<std::size_t>(current_ - begin()); }
    // Only in-place parsing writes; these answers are never parsed in place.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch *) { return 0; }

    // The name of the encoding the first bytes show when it is not UTF-8.
    std::optional<std::string> foreignEncoding() const {
        return foreignEncodingOf(
            std::string_view(current_, static_cast<std::size_t>(end_ - current_)));
    }

    // Editors on some systems start UTF-8 files with a byte-order mark; JSON itself has none.
    // Lines and columns count from the character after it.
    void skipByteOrderMark() {
        if (end_ - current_ >= 3 && std::memcmp(current_, "\xEF\xBB\xBF", 3) == 0) {
            current_ += 3;
            chunk().countFrom = 3;
            if (current_ == end_)
                next();
        }
    }

    // Throws when the source failed or went over the cap; either ends the input early, so
    // whatever RapidJSON made of the rest does not matter.
    void checkSource(const std::string &sourceName) const {
        if (readFailed_)
            throw AnswersError(sourceName == "<stdin>"
                                   ? "cannot read the answers from standard input: " + reason_
                                   : "cannot read answers file " + sourceName + ": " + reason_);
        if (overCap_)
            throw AnswersError(sourceName + ": the answers are larger than " +
                               std::to_string(cap_ / (1024 * 1024)) + " MiB (" +
                               std::to_string(cap_) + " bytes), the most this program reads");
    }

    // Whether every byte was taken; a zero byte makes RapidJSON stop early.
    bool atEnd() const { return current_ == end_; }
    // Whether what RapidJSON saw at offset is a zero byte of the input, or its end.
    bool zeroByteAt(std::size_t offset) const {
        return offset == Tell() && current_ != end_ && *current_ == '\0';
    }
    bool endAt(std::size_t offset) const { return offset == Tell() && current_ == end_; }

    // "line:column" of a byte offset in the current or the previous chunk.
    std::string position(std::size_t offset) const {
        offset = std::min(offset, Tell());
        const Chunk &here = offset >= chunk().base ? chunk() : previous();
        offset = std::max(offset, here.base);
        std::size_t line = here.line, column = here.column;
        count(here.bytes.get() + here.countFrom, here.bytes.get() + (offset - here.base), line,
              column);
        return std::to_string(line) + ":" + std::to_string(column + 1);
    }

private:
    static constexpr std::size_t kChunkSize = 64 * 1024;

    struct Chunk {
        std::unique_ptr<char[]> bytes; // the chunk and a zero after it
        std::size_t size = 0;
        std::size_t base = 0;      // offset of its first byte in the input
        std::size_t countFrom = 0; // lines and columns count from this byte of it
        std::size_t line = 1;      // line and column (0-based, in characters) at countFrom
        std::size_t column = 0;
    };

    Chunk &chunk() { return chunks_[currentIndex_]; }
    const Chunk &chunk() const { return chunks_[currentIndex_]; }
    const Chunk &previous() const { return chunks_[1 - currentIndex_]; }
    const char *begin() const { return chunk().bytes.get(); }

    static void count(const char *from, const char *to, std::size_t &line, std::size_t &column) {
        if (from == nullptr || from >= to)
            return;
        if (const auto *newline = static_cast<const char *>(
                ::memrchr(from, '\n', static_cast<std::size_t>(to - from)))) {
            line += static_cast<std::size_t>(std::count(from, newline + 1, '\n'));
            column = 0;
            from = newline + 1;
        }
        // A character is counted by its first byte; continuation bytes are 10xxxxxx.
        column += static_cast<std::size_t>(std::count_if(
            from, to, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    // Fills the current chunk as far as the source gives, so that only the last chunk is short.
    void load() {
        Chunk &c = chunk();
        c.size = 0;
        while (c.size < kChunkSize && !ended_) {
            // One byte past the cap tells "exactly the cap" from "more".
            const std::size_t allowed = cap_ + 1 - std::min(total_, cap_ + 1);
            const std::ptrdiff_t got =
                source_.read(c.bytes.get() + c.size, std::min(kChunkSize - c.size, allowed));
            if (got < 0) {
                readFailed_ = true;
                reason_ = source_.reason();
            }
            if (got <= 0) {
                ended_ = true;
                break;
            }
            total_ += static_cast<std::size_t>(got);
            if (total_ > cap_) {
                overCap_ = ended_ = true;
                break;
            }
            c.size += static_cast<std::size_t>(got);
        }
        c.bytes[c.size] = '\0';
        current_ = c.bytes.get();
        end_ = current_ + c.size;
    }

    void next() {
        // At the end the last chunk stays, so that errors at the end are placed in it.
        if (ended_)
            return;
        const Chunk &done = chunk();
        std::size_t line = done.line, column = done.column;
        count(done.bytes.get() + done.countFrom, end_, line, column);
        const std::size_t base = done.base + done.size;
        currentIndex_ = 1 - currentIndex_;
        Chunk &c = chunk();
        c.base = base;
        c.countFrom = 0;
        c.line = line;
        c.column = column;
        load();
    }

    ByteSource &source_;
    std::size_t cap_;
    Chunk chunks_[2];
    int currentIndex_ = 0;
    const char *current_ = nullptr;
    const char *end_ = nullptr;
    std::size_t total_ = 0;
    bool ended_ = false, readFailed_ = false, overCap_ = false;
    std::string reason_;
};

// What RapidJSON's error codes mean, in the words of these messages.
std::string describeSyntaxError(rapidjson::ParseErrorCode code, const AnswersStream &stream,
                                std::size_t offset) {
    using namespace rapidjson;
    if (stream.zeroByteAt(offset))
        return "a zero byte";
    std::string what;
    switch (code) {
    case kParseErrorDocumentEmpty:
        return "no answers, the input is empty";
    case kParseErrorDocumentRootNotSingular:
        return "more after the end of the answers";
    case kParseErrorValueInvalid:
        what = "not a JSON value";
        break;
    case kParseErrorObjectMissName:
        what = "expected a key in double quotes";
        break;
    case kParseErrorObjectMissColon:
        what = "expected ':' after a key";
        break;
    case kParseErrorObjectMissCommaOrCurlyBracket:
        what = "expected ',' or '}' after a value";
        break;
    case kParseErrorArrayMissCommaOrSquareBracket:
        what = "expected ',' or ']' after a value";
        break;
    case kParseErrorStringUnicodeEscapeInvalidHex:
        what = "a \\u escape needs four hexadecimal digits";
        break;
    case kParseErrorStringUnicodeSurrogateInvalid:
        what = "half of a UTF-16 surrogate pair without the other half";
        break;
    case kParseErrorStringEscapeInvalid:
        if (const unsigned char c = static_cast<unsigned char>(stream.Peek());
            stream.Tell() == offset && c > 0 && c < 0x20) {
            char text[80];
            std::snprintf(text, sizeof text,
                          "control character U+%04X inside a string (write it as \\u%04X)", c, c);
            return text;
        }
        what = "unknown escape after a backslash";
        break;
    case kParseErrorStringMissQuotationMark:
        what = "a string without its closing quote";
        break;
    case kParseErrorStringInvalidEncoding:
        what = "bytes that are not UTF-8";
        break;
    case kParseErrorNumberTooBig:
        what = "a number too large";
        break;
    case kParseErrorNumberMissFraction:
        what = "expected digits after the decimal point";
        break;
    case kParseErrorNumberMissExponent:
        what = "expected digits in the exponent";
        break;
    default:
        what = "not JSON";
        break;
    }
    if (stream.endAt(offset))
        what += ", found the end of the answers";
    return what;
}

} // namespace

PluginDescription readAnswers(ByteSource &source, const std::string &sourceName,
                              std::vector<std::string> &warnings, std::size_t cap) {
    AnswersStream stream(source, cap);
    stream.checkSource(sourceName);
    if (const std::optional<std::string> encoding = stream.foreignEncoding())
        throw AnswersError(sourceName + ": the answers are " + *encoding +
                           ", not UTF-8; save them as UTF-8");
    stream.skipByteOrderMark();

    std::vector<std::string> found;
    AnswersHandler handler(sourceName, found);
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag |
                                rapidjson::kParseIterativeFlag |
                                rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, handler);
    stream.checkSource(sourceName);
    if (result.IsError()) {
        if (result.Code() == rapidjson::kParseErrorTermination && handler.failure())
            throw AnswersError(*handler.failure());
        throw AnswersError(
            sourceName + ":" + stream.position(result.Offset()) +
            ": malformed JSON: " + describeSyntaxError(result.Code(), stream, result.Offset()));
    }
    // RapidJSON takes a zero byte for the end of the input; anything after it is refused.
    if (!stream.atEnd())
        throw AnswersError(sourceName + ":" + stream.position(stream.Tell()) +
                           ": malformed JSON: a zero byte after the end of the answers");
    warnings.insert(warnings.end(), found.begin(), found.end());
    return handler.take();
}

PluginDescription parseAnswers(std::string_view json, const std::string &sourceName,
                               std::vector<std::string> &warnings) {
    MemorySource source(json);
    return readAnswers(source, sourceName, warnings);
}

} // namespace halvex
