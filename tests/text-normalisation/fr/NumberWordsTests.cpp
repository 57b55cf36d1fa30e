// French number words for speech: the speller and the digit words, and the spoken-number reader
// reading them back.

#include "../en/SpanCase.h"

#include "itn/fr/cardinal.h"
#include "tn/fr/cardinal.h"
#include "tn/fr/mod.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace veve::tn::fr {
namespace {

// One value and its exact spelling, hyphens and spaces included, since the test compares whole
// strings.
struct WordsCase {
    int64_t value;
    std::string words;
};

class FrenchNumberWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(FrenchNumberWords, SpeaksTheValue) { EXPECT_EQ(number_to_words(GetParam().value), GetParam().words); }

// The cases sit where the spelling changes: 71 takes "et" but 81 and 91 do not, and 97 is built as
// 80 + 17. The two limits differ in their last word, "sept" against "huit", because the magnitude
// of the minimum is one more than the maximum. That magnitude does not fit in int64_t, so the
// speller can't simply negate the value.
INSTANTIATE_TEST_SUITE_P(French, FrenchNumberWords, ::testing::Values(
    WordsCase{0, "zero"}, WordsCase{1, "un"}, WordsCase{17, "dix-sept"}, WordsCase{21, "vingt et un"},
    WordsCase{22, "vingt-deux"}, WordsCase{31, "trente et un"}, WordsCase{61, "soixante et un"},
    WordsCase{70, "soixante-dix"}, WordsCase{71, "soixante et onze"}, WordsCase{77, "soixante-dix-sept"},
    WordsCase{80, "quatre-vingts"}, WordsCase{81, "quatre-vingt-un"}, WordsCase{91, "quatre-vingt-onze"},
    WordsCase{97, "quatre-vingt-dix-sept"}, WordsCase{99, "quatre-vingt-dix-neuf"}, WordsCase{100, "cent"},
    WordsCase{101, "cent un"}, WordsCase{180, "cent quatre-vingts"}, WordsCase{200, "deux cents"},
    WordsCase{201, "deux cent un"}, WordsCase{1000, "mille"}, WordsCase{1001, "mille un"},
    // "cents" and "vingts" keep their plural at the end and before a noun, not before "mille".
    WordsCase{1200, "mille deux cents"}, WordsCase{80000, "quatre-vingt mille"},
    WordsCase{200000, "deux cent mille"}, WordsCase{1000000, "un million"}, WordsCase{2000000, "deux millions"},
    WordsCase{200000000, "deux cents millions"}, WordsCase{500000000, "cinq cents millions"},
    WordsCase{80000000, "quatre-vingts millions"}, WordsCase{280000, "deux cent quatre-vingt mille"},
    WordsCase{1180, "mille cent quatre-vingts"}, WordsCase{200080, "deux cent mille quatre-vingts"},
    WordsCase{300000000000, "trois cents milliards"}, WordsCase{-17, "moins dix-sept"},
    WordsCase{std::numeric_limits<int64_t>::max(),
              "neuf trillions deux cent vingt-trois billiards trois cent soixante-douze billions trente-six "
              "milliards huit cent cinquante-quatre millions sept cent soixante-quinze mille huit cent sept"},
    WordsCase{std::numeric_limits<int64_t>::min(),
              "moins neuf trillions deux cent vingt-trois billiards trois cent soixante-douze billions trente-six "
              "milliards huit cent cinquante-quatre millions sept cent soixante-quinze mille huit cent huit"}));

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// An empty subclass gives these cases a suite name of their own. GoogleTest binds instances to
// tests by that name, so the time, money and ordinal tables can share SpanTable without running
// each other's cases.
class FrenchWrittenCardinalTable : public veve::testing::SpanTable {};

TEST_P(FrenchWrittenCardinalTable, ReadsTheSpan) { EXPECT_EQ(cardinal::parse(GetParam().span), GetParam().spoken); }

// A comma is dropped here and never read as a decimal mark: "1,2,3" is 123 and " 12,5 " is 125,
// with the outer blanks ignored. The sign must be a single leading minus, and it survives on zero.
// The value one above the int64_t maximum is declined, not wrapped or clipped.
INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenCardinalTable, ::testing::Values(
    SpanCase{"-0", "moins zero"}, SpanCase{"-", DECLINED}, SpanCase{"+5", DECLINED}, SpanCase{"5-", DECLINED},
    SpanCase{"--5", DECLINED}, SpanCase{"1,2,3", "cent vingt-trois"}, SpanCase{"1000", "mille"},
    SpanCase{"1001", "mille un"}, SpanCase{"1 000 000", "un million"}, SpanCase{"1.000.000", "un million"},
    SpanCase{"1\u00a0000", "mille"}, SpanCase{"-17", "moins dix-sept"}, SpanCase{"9223372036854775808", DECLINED},
    SpanCase{"", DECLINED}, SpanCase{"12a", DECLINED},
    SpanCase{"0", "zero"}, SpanCase{"21", "vingt et un"}, SpanCase{"71", "soixante et onze"},
    SpanCase{"80", "quatre-vingts"}, SpanCase{"81", "quatre-vingt-un"}, SpanCase{"101", "cent un"},
    SpanCase{"180", "cent quatre-vingts"}, SpanCase{"200", "deux cents"}, SpanCase{"201", "deux cent un"},
    SpanCase{"1 200", "mille deux cents"}, SpanCase{"80 000", "quatre-vingt mille"},
    SpanCase{"200 000", "deux cent mille"}, SpanCase{"2 000 000", "deux millions"},
    SpanCase{" 12,5 ", "cent vingt-cinq"},
    SpanCase{"9223372036854775807",
             "neuf trillions deux cent vingt-trois billiards trois cent soixante-douze billions trente-six "
             "milliards huit cent cinquante-quatre millions sept cent soixante-quinze mille huit cent sept"},
    // A blank between digits groups thousands only: "2 3" is two numbers.
    SpanCase{"1 2 3", DECLINED}, SpanCase{"2020 5", DECLINED}));

// A skipped character leaves no word and no extra space behind. The minus in "a1-9" is skipped
// like a letter, so a caller that needs the sign has to speak it itself.
TEST(FrenchDigitWords, SpellsEachDigitAndSkipsTheRest) {
    EXPECT_EQ(spell_digits("0,57"), "zero cinq sept");
    EXPECT_EQ(spell_digits("a1-9"), "un neuf");
    EXPECT_EQ(spell_digits("abc"), "");
    EXPECT_EQ(spell_digits(""), "");
}

// A zero group gives no words, which lets 1000 be "mille" with nothing after it. For the same
// reason unsigned_to_words(0) is empty, while number_to_words(0) is "zero". 2000 has more than
// three digits and falls back to its four digit words.
TEST(FrenchNumberWords, AGroupOutOfRangeIsReadDigitByDigit) {
    EXPECT_EQ(chunk_to_words(0, true), "");
    EXPECT_EQ(chunk_to_words(2000, true), "deux zero zero zero");
    EXPECT_EQ(unsigned_to_words(0), "");
}

// The seed is fixed, so a failure can be repeated with the same standard library. Zero, negative
// values and anything from a million up are outside this round trip.
TEST(FrenchNumberWords, TheReaderGivesEveryValueBack) {
    std::mt19937_64 random(83);
    std::uniform_int_distribution<int64_t> below_a_million(1, 999'999);
    for (int i = 0; i < 2000; ++i) {
        const int64_t value = below_a_million(random);
        const auto read = itn::fr::cardinal::words_to_number(number_to_words(value));
        // ASSERT and not EXPECT: the next line dereferences the result, which is undefined on an
        // empty optional.
        ASSERT_TRUE(read.has_value()) << number_to_words(value);
        EXPECT_EQ(static_cast<int64_t>(*read), value) << number_to_words(value);
    }
}

}  // namespace
}  // namespace veve::tn::fr
