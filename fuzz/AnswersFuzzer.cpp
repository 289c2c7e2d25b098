// Any bytes through the answers reader: a description or an AnswersError, never a crash or a
// hang; the same result whether the bytes arrive whole or in small pieces (the reader counts
// lines and columns across its chunks); and what it reads writes back as answers that read the
// same.
#include "cli/AnswersJson.h"
#include "cli/AnswersReader.h"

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
        result.json = halvex::answersJson(halvex::readAnswers(source, "<fuzz>", result.warnings));
    } catch (const halvex::AnswersError &e) {
        result.error = e.what();
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Result whole = read(bytes, std::string_view::npos);
    require(whole.json.empty() != whole.error.empty(), "a description or an error");
    const std::size_t piece = 1 + (size > 0 ? data[size - 1] % 7 : 0);
    require(read(bytes, piece) == whole, "reading in pieces gives the same result");
    if (whole.error.empty()) {
        const Result again = read(whole.json, std::string_view::npos);
        require(again.error.empty() && again.warnings.empty() && again.json == whole.json,
                "written answers read back the same");
    }
    return 0;
}
