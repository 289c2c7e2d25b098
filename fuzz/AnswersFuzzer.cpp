// Any bytes through the answers reader: a description or an AnswersError, never a crash or a
// hang; the same result whether the bytes arrive whole or in small pieces (the reader counts
// lines and columns across its chunks); the fast in-place parse of a whole file, when it gives
// a description, gives the careful reader's description and warnings; and what it reads
// writes back as answers that read the same.
#include "app/CliAnswers.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

struct Result {
    std::string json; // the description as answers, when it was read
    std::string error;
    std::vector<std::string> warnings;
    bool operator==(const Result &) const = default;
};

Result read(std::string_view bytes, std::size_t piece) {
    halvex::MemorySource source(bytes, piece);
    Result result;
    try {
        result.json = halvex::answersJson(
            halvex::unpacked(halvex::readAnswers(source, "<fuzz>", result.warnings)));
    } catch (const halvex::AnswersError &e) {
        result.error = e.what();
    }
    return result;
}

// The in-place parse may only give what the careful reader gives; when it declines, the
// careful reader decides alone, so declining is always allowed.
void checkInPlace(std::string_view bytes, const Result &whole) {
    std::vector<char> buffer(bytes.begin(), bytes.end());
    buffer.resize(bytes.size() + 16, '\0'); // a zero and fifteen bytes the parse may read
    Result fast;
    const auto parsed =
        halvex::parseAnswersInPlace(buffer.data(), bytes.size(), "<fuzz>", fast.warnings);
    if (!parsed)
        return;
    fast.json = halvex::answersJson(halvex::unpacked(*parsed));
    require(whole.error.empty(), "the in-place parse refuses what the careful reader refuses");
    require(fast == whole, "the in-place parse reads what the careful reader reads");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Result whole = read(bytes, std::string_view::npos);
    require(whole.json.empty() != whole.error.empty(), "a description or an error");
    const std::size_t piece = 1 + (size > 0 ? data[size - 1] % 7 : 0);
    require(read(bytes, piece) == whole, "reading in pieces gives the same result");
    checkInPlace(bytes, whole);
    if (whole.error.empty()) {
        const Result again = read(whole.json, std::string_view::npos);
        require(again.error.empty() && again.warnings.empty() && again.json == whole.json,
                "written answers read back the same");
    }
    return 0;
}
