#pragma once

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace halvex::testing {

// A case's label as a test name, which may hold only letters, digits and underscores:
// "two-byte sequence fits" gives "TwoByteSequenceFits".
inline std::string caseName(std::string_view label) {
    std::string name;
    bool wordStart = true;
    for (const char c : label) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\'') // "entry's" stays one word
            continue;
        if (u < 0x80 && std::isalnum(u)) {
            name += wordStart ? static_cast<char>(std::toupper(u)) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name;
}

// Names a parameterised suite's cases after one of their texts, for example
// INSTANTIATE_TEST_SUITE_P(Cuts, FixedTextTest, Values(...), NamedBy<&CutCase::label>{}).
template <auto Label> struct NamedBy {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return caseName(info.param.*Label);
    }
};

} // namespace halvex::testing
