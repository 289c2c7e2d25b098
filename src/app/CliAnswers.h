#pragma once

#include "app/CliInput.h"
#include "generator/PackedDescription.h"
#include "generator/PluginDescription.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

// Answers that cannot be used: unreadable input, malformed JSON, an unknown or repeated key, a
// wrong type, a value out of range. The message names the source and the place.
class AnswersError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most bytes of answers read. Real answers are far smaller; the cap keeps an endless or
// huge input from running on.
inline constexpr std::size_t kAnswersCap = 64 * 1024 * 1024;

// Reads JSON answers straight into a description, in one pass and without holding the JSON:
// keys left out keep the wizard's defaults. `sourceName` names the input in messages. Menu
// texts too long for their field are cut, each with a message appended to `warnings`.
// Strict: a repeated key, a control character or a lone UTF-16 surrogate in a string, bytes
// that are not UTF-8, anything after the answers and input over `cap` bytes are refused, and
// so is a control character in a file name. Throws AnswersError. The lists come packed, so
// that answers of any size cost little more memory than their texts.
PackedDescription readAnswers(ByteSource &source, const std::string &sourceName,
                              std::vector<std::string> &warnings, std::size_t cap = kAnswersCap);

// Answers files from this size on are read in two parts at once, on two threads.
inline constexpr std::size_t kTwoPartsFrom = 1024 * 1024;

// The same for an open file (not closed here). A regular file is read, from its start,
// the fast way below, from `twoPartsFrom` bytes on in two parts at once; anything else, and any
// answers the fast way declines, go through readAnswers, so the result and every message are
// the same either way. `joined`, when given, tells whether two parts were read and joined.
PackedDescription readAnswersFile(int fd, const std::string &sourceName,
                                  std::vector<std::string> &warnings,
                                  std::size_t cap = kAnswersCap,
                                  std::size_t twoPartsFrom = kTwoPartsFrom,
                                  bool *joined = nullptr);

// The size of the chunks the fast way reads: small enough to stay in the processor's caches,
// large enough that a chunk's overhead does not count.
inline constexpr std::size_t kFastChunkSize = 128 * 1024;

// The fast way alone: reads the answers a chunk of about `chunkSize` bytes at a time, each
// chunk parsed with SIMD instructions, straight into the description. Gives nothing, and
// reports nothing, when anything is wrong or unusual (malformed JSON, a number that is not a
// plain integer, a read error, input over the cap): those are readAnswers' to read and report.
std::optional<PackedDescription> readAnswersFast(ByteSource &source, const std::string &sourceName,
                                                 std::vector<std::string> &warnings,
                                                 std::size_t cap = kAnswersCap,
                                                 std::size_t chunkSize = kFastChunkSize);

// The same for answers in memory, as the wizard's form would hold them.
PluginDescription parseAnswers(std::string_view json, const std::string &sourceName,
                               std::vector<std::string> &warnings);

// The description as answers JSON, every key present, in the order of the wizard's pages.
std::string answersJson(const PluginDescription &d);

// text as a JSON string literal, quotes included; control characters are escaped, so the
// result is also safe to print in a message.
std::string jsonQuoted(std::string_view text);

} // namespace halvex
