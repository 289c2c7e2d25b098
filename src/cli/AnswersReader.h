#pragma once

#include "cli/CliInput.h"
#include "generator/PluginDescription.h"

#include <cstddef>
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
// keys left out keep the wizard's defaults. `sourceName` names the input in messages; an
// error is placed by line and column, counted in characters. Menu texts too long for their
// field are cut, each with a message appended to `warnings`. Strict: a repeated key, a control
// character or a lone UTF-16 surrogate in a string, bytes that are not UTF-8, anything after
// the answers and input over `cap` bytes are refused, and so is a control character in a file
// name. Throws AnswersError.
PluginDescription readAnswers(ByteSource &source, const std::string &sourceName,
                              std::vector<std::string> &warnings, std::size_t cap = kAnswersCap);

// The same for answers in memory.
PluginDescription parseAnswers(std::string_view json, const std::string &sourceName,
                               std::vector<std::string> &warnings);

} // namespace halvex
