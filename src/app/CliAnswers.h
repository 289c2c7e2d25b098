#pragma once

#include "generator/PluginDescription.h"

#include <QByteArray>
#include <stdexcept>
#include <string>
#include <vector>

namespace halvex {

// Answers that cannot be used: malformed JSON, an unknown key, a wrong type, a value out of
// range. The message names the source and the place.
class AnswersError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills a description from JSON answers; keys left out keep the wizard's defaults.
// `sourceName` names the input in messages. Menu texts too long for their field are cut,
// each with a message appended to `warnings`. Throws AnswersError.
PluginDescription parseAnswers(const QByteArray &json, const std::string &sourceName,
                               std::vector<std::string> &warnings);

// The description as answers JSON, every key present, in the order of the wizard's pages.
QByteArray answersJson(const PluginDescription &d);

// 1-based line and column (in bytes) of a byte offset into text.
struct TextPosition {
    int line = 1;
    int column = 1;
};
TextPosition textPosition(const QByteArray &text, qsizetype offset);

} // namespace halvex
