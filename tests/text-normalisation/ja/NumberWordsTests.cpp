// Japanese number words for speech: the speller, the digit reader and the three number classes.

#include "../en/SpanCase.h"

#include "tn/ja/cardinal.h"
#include "tn/ja/decimal.h"
#include "tn/ja/mod.h"
#include "tn/ja/ordinal.h"

#include <cstdint>
#include <limits>
#include <string>

namespace veve::tn::ja {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;
using veve::testing::WordsCase;
using veve::testing::WordsTable;

// Rows here pair an integer with its words, unlike the span tables below, which start from written
// text.
class JapaneseSpellerTable : public WordsTable {};

TEST_P(JapaneseSpellerTable, SpeaksTheValue) { EXPECT_EQ(number_to_words(GetParam().value), GetParam().words); }

// Hundreds and thousands carry sound changes (300, 600, 800, 3000, 8000), while 6000 stays "roku
// sen". A single thousand is bare "sen", but a single ten-thousand is "ichi man". "oku" is the
// largest scale word, so its count may itself contain "man": 1234567890123 splits into 12345 oku,
// 6789 man and 123, and starts "ichi man ni sen sanbyaku yon juu go oku".
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseSpellerTable, ::testing::Values(
    WordsCase{0, "zero"}, WordsCase{-5, "mainasu go"}, WordsCase{10, "juu"}, WordsCase{100, "hyaku"},
    WordsCase{1000, "sen"}, WordsCase{300, "sanbyaku"}, WordsCase{600, "roppyaku"}, WordsCase{800, "happyaku"},
    WordsCase{3000, "sanzen"}, WordsCase{8000, "hassen"}, WordsCase{6000, "roku sen"}, WordsCase{60, "roku juu"},
    WordsCase{1001, "sen ichi"}, WordsCase{1010, "sen juu"}, WordsCase{110, "hyaku juu"},
    WordsCase{2024, "ni sen ni juu yon"}, WordsCase{3800, "sanzen happyaku"}, WordsCase{999, "kyuu hyaku kyuu juu kyuu"},
    WordsCase{10000, "ichi man"}, WordsCase{10001, "ichi man ichi"},
    WordsCase{12345, "ichi man ni sen sanbyaku yon juu go"}, WordsCase{100000000, "ichi oku"},
    WordsCase{100000001, "ichi oku ichi"}, WordsCase{100010000, "ichi oku ichi man"},
    WordsCase{123456789, "ichi oku ni sen sanbyaku yon juu go man roku sen nana hyaku hachi juu kyuu"},
    WordsCase{1000000000000, "ichi man oku"},
    WordsCase{1234567890123, "ichi man ni sen sanbyaku yon juu go oku roku sen nana hyaku hachi juu kyuu man hyaku "
                             "ni juu san"},
    WordsCase{9999999999999999, "kyuu sen kyuu hyaku kyuu juu kyuu man kyuu sen kyuu hyaku kyuu juu kyuu oku kyuu sen "
                                "kyuu hyaku kyuu juu kyuu man kyuu sen kyuu hyaku kyuu juu kyuu"}));

// Zero gives an empty string from the two helpers; the word "zero" for a whole value comes from
// number_to_words, as the first row of the table above shows.
TEST(JapaneseSpeller, ChunksDigitsAndValuesWithoutWords) {
    EXPECT_EQ(chunk_to_words(0), "");
    EXPECT_EQ(unsigned_to_words(0), "");
    // Reading digit by digit keeps leading zeros, and characters that are no digits are passed
    // over without a word.
    EXPECT_EQ(spell_digits("0120"), "zero ichi ni zero");
    EXPECT_EQ(spell_digits("3-1"), "san ichi");
    EXPECT_EQ(spell_digits("abc"), "");
    // 10^16 has no words: read digit by digit when called directly, declined by the classes.
    std::string digit_by_digit = "ichi";
    // 10^16 is a one followed by sixteen zeros, so the loop adds sixteen words to the first.
    for (int i = 0; i < 16; ++i) digit_by_digit += " zero";
    EXPECT_EQ(unsigned_to_words(10'000'000'000'000'000ULL), digit_by_digit);
    // The smallest int64_t has no positive counterpart in its own type, so plain negation would
    // overflow. Only a non-empty answer is asked for here, not its wording.
    EXPECT_FALSE(number_to_words(std::numeric_limits<int64_t>::min()).empty());
}

class JapaneseCardinalTable : public SpanTable {};
TEST_P(JapaneseCardinalTable, Speaks) { EXPECT_EQ(cardinal::parse(GetParam().span), GetParam().spoken); }
// Separators are dropped wherever they stand between digits, without a check of group length:
// "1,0,0,0" is 1000 and "1.2.3" is 123. Leading zeros vanish ("007" is "nana"), but the minus of
// "-0" is still said. The limit is sixteen digits' worth: 9999999999999999 is read, one more is
// declined.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseCardinalTable, ::testing::Values(
    SpanCase{" 1,234 ", "sen ni hyaku san juu yon"}, SpanCase{"-42", "mainasu yon juu ni"},
    SpanCase{"1 000", "sen"}, SpanCase{"1.000", "sen"}, SpanCase{"1,0,0,0", "sen"}, SpanCase{"007", "nana"},
    SpanCase{"1.2.3", "hyaku ni juu san"}, SpanCase{"-0", "mainasu zero"},
    SpanCase{"9999999999999999", "kyuu sen kyuu hyaku kyuu juu kyuu man kyuu sen kyuu hyaku kyuu juu kyuu oku kyuu "
                                 "sen kyuu hyaku kyuu juu kyuu man kyuu sen kyuu hyaku kyuu juu kyuu"},
    SpanCase{"10000000000000000", DECLINED}, SpanCase{"9223372036854775808", DECLINED},
    SpanCase{"+42", DECLINED}, SpanCase{"1e5", DECLINED}, SpanCase{"12a", DECLINED}, SpanCase{"-", DECLINED},
    SpanCase{"", DECLINED}));

class JapaneseOrdinalTable : public SpanTable {};
TEST_P(JapaneseOrdinalTable, Speaks) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }
// Either the prefix 第 or a lower-case English suffix marks an ordinal. The suffix need not suit
// the number, so "2th" and "11st" are read. Zero, a sign or a space between mark and number is
// declined, and so is "第3位", because the whole span must be the ordinal.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseOrdinalTable, ::testing::Values(
    SpanCase{"第1", "dai ichi"}, SpanCase{"第12", "dai juu ni"}, SpanCase{"第01", "dai ichi"}, SpanCase{"3rd", "dai san"},
    SpanCase{"21st", "dai ni juu ichi"}, SpanCase{"2th", "dai ni"}, SpanCase{"11st", "dai juu ichi"},
    SpanCase{"第0", DECLINED}, SpanCase{"0th", DECLINED}, SpanCase{"第", DECLINED}, SpanCase{"st", DECLINED},
    SpanCase{"第-1", DECLINED}, SpanCase{"1 st", DECLINED}, SpanCase{"1ST", DECLINED}, SpanCase{"第 3", DECLINED},
    SpanCase{"第3位", DECLINED}, SpanCase{"第10000000000000000", DECLINED}));

class JapaneseDecimalTable : public SpanTable {};
TEST_P(JapaneseDecimalTable, Speaks) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }
// The fraction is said digit by digit, with its zeros kept: "1.50" ends in "go zero" and "-0.05"
// in "zero go". A missing whole part is read as "zero", but a missing fraction declines the span,
// even before a scale word ("5oku"). In "1,000.5" the comma only groups, so the whole part is
// "sen".
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseDecimalTable, ::testing::Values(
    SpanCase{"3.14", "san ten ichi yon"}, SpanCase{"0.5", "zero ten go"}, SpanCase{".5", "zero ten go"},
    SpanCase{"-0.05", "mainasu zero ten zero go"}, SpanCase{"1.50", "ichi ten go zero"}, SpanCase{"1,5", "ichi ten go"},
    SpanCase{"2.5man", "ni ten go man"}, SpanCase{"1.2 oku", "ichi ten ni oku"}, SpanCase{"-.5", "mainasu zero ten go"},
    SpanCase{"3.14 man", "san ten ichi yon man"}, SpanCase{"1,000.5", "sen ten go"},
    // Commas in groups of three group digits: no decimal, the cardinal reads it.
    SpanCase{"1,000", DECLINED}, SpanCase{"12,345,678", DECLINED}, SpanCase{"5.", DECLINED}, SpanCase{"+1.5", DECLINED},
    SpanCase{"1.2.3", DECLINED}, SpanCase{"1.", DECLINED}, SpanCase{".", DECLINED}, SpanCase{"oku", DECLINED},
    SpanCase{"5oku", DECLINED}, SpanCase{"10000000000000000.5", DECLINED}));

}  // namespace
}  // namespace veve::tn::ja
