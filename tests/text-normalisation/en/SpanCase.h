#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace veve::testing {

// One row of a parser's table: the span and what the parser answers (nothing: it declines).
struct SpanCase {
    std::string span;
    std::optional<std::string> spoken;
};

inline const std::optional<std::string> DECLINED = std::nullopt;

inline void PrintTo(const SpanCase& c, std::ostream* out) {
    *out << '"' << c.span << "\" -> " << (c.spoken ? '"' + *c.spoken + '"' : std::string("declined"));
}

// The fixture of one class's table: TEST_P(<Class>Table, ...) with GetParam() a SpanCase.
class SpanTable : public ::testing::TestWithParam<SpanCase> {};

// One row of a speller's table: the value and its words.
struct WordsCase {
    int64_t value;
    std::string words;
};

// The fixture of one speller's table: TEST_P(<Language>SpellerTable, ...) with GetParam() a WordsCase.
class WordsTable : public ::testing::TestWithParam<WordsCase> {};

}  // namespace veve::testing
