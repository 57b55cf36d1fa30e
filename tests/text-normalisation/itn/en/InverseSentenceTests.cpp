// English spoken to written through the C interface: sentence regressions, one-span texts that
// must stay as they are, and the chains' order over the classes.

#include <gtest/gtest.h>

#include "veve.h"

#include <memory>
#include <optional>
#include <string>

namespace veve {
namespace {

struct Released {
    void operator()(char* s) const { veve_free_string(s); }
};

std::optional<std::string> taken(char* result) {
    std::unique_ptr<char, Released> owned(result);
    if (!owned) return std::nullopt;
    return std::string(owned.get());
}

std::optional<std::string> sentence(const std::string& text) { return taken(veve_normalize_sentence(text.c_str())); }
std::optional<std::string> one_span(const std::string& text) { return taken(veve_normalize(text.c_str())); }

TEST(EnglishInverseSentences, Regressions) {
    const std::pair<const char*, const char*> cases[] = {
        {"send it to john at gmail dot com", "send it to john@gmail.com"},
        {"doctor smith has twenty five patients", "dr. smith has 25 patients"},
        {"the doctorate", "the doctorate"},
        {"Doctor Smith arrived", "Dr. Smith arrived"},
        {"it costs five dollars and fifty cents", "it costs $5.50"},
        {"we drove sixty miles per hour", "we drove 60 mph"},
        {"the meeting is at three thirty p m", "the meeting is at 03:30 p.m."},
        {"born on the first of january nineteen ninety", "born on 1 january 1990"},
        {"add three quarters of a cup", "add 3/4 of a cup"},
        {"he finished twenty first", "he finished 21st"},
        {"pi is about three point one four", "pi is about 3.14"},
    };
    for (const auto& [spoken, written] : cases) EXPECT_EQ(sentence(spoken), written) << spoken;
}

TEST(EnglishInverseSentences, OneSpanTextsThatHoldNoSingleClassStayAsTheyAre) {
    EXPECT_EQ(one_span("we have two cats and three dogs"), "we have two cats and three dogs");
    EXPECT_EQ(one_span("I have two cats"), "I have two cats");
    EXPECT_EQ(one_span("  the doctorate "), "the doctorate");
}

TEST(EnglishInverseSentences, OneSpanChainOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"doctor gamma", "dr. gamma"},           // whitelist before everything
        {"question mark", "?"},                  // punctuation
        {"b twelve", "b12"},                     // word
        {"quarter past five", "05:15"},          // time before date
        {"nineteen ninety", "1990"},             // date before cardinal
        {"five dollars", "$5"},                  // money
        {"five kilometers", "5 km"},             // measure
        {"one point five", "1.5"},               // decimal
        {"five five five one two three four", "555-1234"},  // telephone
        {"jo at alpha dot beta", "jo@alpha.beta"},          // electronic
        {"one third", "1/3"},                    // fraction before ordinal
        {"twenty first", "21st"},                // ordinal
        {"two thousand and twenty five", "2025"},  // the bare year is a date
        {"one hundred and one", "101"},          // cardinal
        {"hello there", "hello there"},
    };
    for (const auto& [spoken, written] : cases) EXPECT_EQ(one_span(spoken), written) << spoken;
}

TEST(EnglishInverseSentences, DigitReadingAndTheKeptSecond) {
    EXPECT_EQ(taken(veve_normalize_with_options("seven forty seven", 1, 0)), "747");
    // Without it the words are a clock time.
    EXPECT_EQ(taken(veve_normalize_with_options("seven forty seven", 0, 0)), "07:47");
    EXPECT_EQ(taken(veve_normalize_with_options("second", 0, 1)), "second");
    EXPECT_EQ(taken(veve_normalize_with_options("second", 0, 0)), "2nd");
    EXPECT_EQ(taken(veve_normalize_sentence_with_options("flight seven forty seven", 1, 0, 0)), "flight 747");
    // A span limit of one reads every word alone.
    EXPECT_EQ(taken(veve_normalize_sentence_with_options("twenty five dollars", 0, 1, 0)), "20 5 dollars");
    EXPECT_EQ(taken(veve_normalize_sentence_with_options("twenty five dollars", 0, 0, 0)), "$25");
}

}  // namespace
}  // namespace veve
