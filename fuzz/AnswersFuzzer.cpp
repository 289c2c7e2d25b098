// Any bytes through the answers reader: a description or an AnswersError, never a crash or a
// hang; the same result whether the bytes arrive whole or in small pieces (the reader counts
// lines and columns across its chunks); the fast reading, a chunk at a time, when it gives a
// description, gives the careful reader's description and warnings; a file read in two parts
// at once gives the same as read carefully; and what it reads writes back as answers that
// read the same.
#include "app/CliAnswers.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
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

// The fast reading may only give what the careful reader gives; when it declines, the
// careful reader decides alone, so declining is always allowed. Small chunks, so that the
// answers are cut between items wherever the fuzzer puts them.
void checkFast(std::string_view bytes, std::size_t chunk, const Result &whole) {
    halvex::MemorySource source(bytes, 1 + chunk % 5);
    Result fast;
    const auto parsed =
        halvex::readAnswersFast(source, "<fuzz>", fast.warnings, halvex::kAnswersCap, chunk);
    if (!parsed)
        return;
    fast.json = halvex::answersJson(halvex::unpacked(*parsed));
    require(whole.error.empty(), "the fast reading refuses what the careful reader refuses");
    require(fast == whole, "the fast reading reads what the careful reader reads");
}

// The bytes as a file, read in two parts at once whatever their size: the result, description
// or message, is the careful reader's.
void checkFileInTwo(std::string_view bytes, const Result &whole) {
    const int fd = ::memfd_create("answers", MFD_CLOEXEC);
    require(fd >= 0, "a memory file for the answers");
    require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
            "the answers written to the memory file");
    Result file;
    try {
        file.json = halvex::answersJson(halvex::unpacked(
            halvex::readAnswersFile(fd, "<fuzz>", file.warnings, halvex::kAnswersCap, 0)));
    } catch (const halvex::AnswersError &e) {
        file.error = e.what();
    }
    ::close(fd);
    require(file == whole, "a file read in two parts reads what the careful reader reads");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Result whole = read(bytes, std::string_view::npos);
    require(whole.json.empty() != whole.error.empty(), "a description or an error");
    const std::size_t piece = 1 + (size > 0 ? data[size - 1] % 7 : 0);
    require(read(bytes, piece) == whole, "reading in pieces gives the same result");
    checkFast(bytes, 1 + (size > 1 ? data[size - 2] % 64 : 0), whole);
    checkFast(bytes, halvex::kFastChunkSize, whole);
    checkFileInTwo(bytes, whole);
    if (whole.error.empty()) {
        const Result again = read(whole.json, std::string_view::npos);
        require(again.error.empty() && again.warnings.empty() && again.json == whole.json,
                "written answers read back the same");
    }
    return 0;
}
