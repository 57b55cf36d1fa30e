// The spoken-number reader: the cardinal class in both readings, the word-order checks, and
// the round trip through the number speller.

#include "../../en/SpanCase.h"

#include "int128.h"
#include "itn/en/cardinal.h"
#include "itn/en/ordinal.h"
#include "tn/en/mod.h"
#include "tn/en/ordinal.h"

#include <random>
#include <string>

namespace veve::itn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks how English number words become digits under two grammars. The strict reading refuses a
// word that cannot follow the one before it, while the aviation reading sets neighbouring groups
// side by side. Both tables hand a whole span to a string-level parser and compare the answer with
// the row, where DECLINED stands for a refusal. The tests after them go below that level to the
// functions that return an optional 128-bit value, for overflow, case and spacing. The last two
// feed spelled numbers from the tn side back in, so a change to either the speller or the reader
// can break them.
class SpokenCardinalTable : public veve::testing::SpanTable {};

TEST_P(SpokenCardinalTable, ReadsTheSpanGrammatically) { EXPECT_EQ(cardinal::parse(GetParam().span), GetParam().spoken); }

// Scales multiply and smaller parts add: "fifteen hundred thousand" is 1500 × 1000, and "five
// hundred thousand two hundred" is 500 × 1000 + 200 = 500200. Single digits are joined instead, so
// "five o" is 50 and leading zeros drop out of "zero zero seven". A capitalised number word alone
// comes back as said ("Twelve"), yet "Twelve Thousand" is 12000. "zero" alone also stays a word,
// though "minus zero" is -0.
INSTANTIATE_TEST_SUITE_P(English, SpokenCardinalTable, ::testing::Values(
    SpanCase{"one hundred and twenty three", "123"}, SpanCase{"two thousand and five", "2005"},
    SpanCase{"three million four hundred thousand", "3400000"}, SpanCase{"a thousand", "1000"},
    SpanCase{"hundred", "100"}, SpanCase{"one sextillion", "1000000000000000000000"},
    SpanCase{"three lakh", "300000"}, SpanCase{"two crore", "20000000"},
    SpanCase{"one two three", "123"}, SpanCase{"zero zero seven", "7"}, SpanCase{"five o", "50"},
    SpanCase{"oh seven", "7"}, SpanCase{"zero zero", "0"},
    SpanCase{"zero", "zero"}, SpanCase{"Zero", "Zero"}, SpanCase{"minus zero", "-0"},
    SpanCase{"Negative Five", "-5"}, SpanCase{"minus", DECLINED},
    SpanCase{"Twelve", "Twelve"}, SpanCase{"TWELVE", "TWELVE"}, SpanCase{"twelve", "12"},
    SpanCase{"Twelve Thousand", "12000"},
    SpanCase{"twenty-three", DECLINED}, SpanCase{"twenty three", "23"},
    SpanCase{"fifteen hundred", "1500"}, SpanCase{"twenty hundred", "2000"},
    SpanCase{"nineteen hundred oh five", "1905"}, SpanCase{"nineteen hundred eighty four", "1984"},
    SpanCase{"twenty five hundred", "2500"}, SpanCase{"fifteen hundred thousand", "1500000"},
    SpanCase{"fifteen hundred and five", "1505"}, SpanCase{"one hundred twenty", "120"},
    SpanCase{"  Forty\tTwo  ", "42"}, SpanCase{"", DECLINED}, SpanCase{"   ", DECLINED},
    SpanCase{"a and", DECLINED}, SpanCase{"o", DECLINED}, SpanCase{"oh", DECLINED}, SpanCase{"cats", DECLINED},
    // A word that cannot follow the one before it in a well-formed number declines.
    SpanCase{"nineteen eighty four", DECLINED}, SpanCase{"five twenty", DECLINED},
    SpanCase{"twenty eleven", DECLINED}, SpanCase{"one thousand million", DECLINED},
    SpanCase{"twenty twenty", DECLINED}, SpanCase{"five six", "56"}, SpanCase{"twenty zero", DECLINED},
    SpanCase{"one hundred hundred", DECLINED}, SpanCase{"one million two million", DECLINED},
    SpanCase{"two crore three lakh", "20300000"}, SpanCase{"five hundred thousand two hundred", "500200"}));

class SpokenAviationTable : public veve::testing::SpanTable {};

// Groups are written next to each other, not added: "seven forty seven" is 7 then 47, and "twenty
// eleven" is 20 then 11, a span the strict table declines. A tens word still takes the unit after
// it, so "twenty one" is 21 and not 201. "zero" may stand between groups, as in "twenty zero
// five", but "oh" in the same place declines.
TEST_P(SpokenAviationTable, ReadsTheSpanGroupByGroup) { EXPECT_EQ(cardinal::parse_aviation(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(English, SpokenAviationTable, ::testing::Values(
    SpanCase{"nineteen eighty four", "1984"}, SpanCase{"five twenty", "520"}, SpanCase{"twenty one", "21"},
    SpanCase{"one hundred twenty", "120"}, SpanCase{"twenty oh five", DECLINED},
    SpanCase{"seven forty seven", "747"}, SpanCase{"one twenty three", "123"}, SpanCase{"twelve thirty", "1230"},
    SpanCase{"twenty zero five", "2005"}, SpanCase{"ten ten", "1010"}, SpanCase{"one two three", "123"},
    SpanCase{"twenty eleven", "2011"}, SpanCase{"five", "5"}, SpanCase{"minus five twenty", "-520"}));

// The largest int128 has 39 digits, about 1.7 × 10^38, so forty nines cannot be held. Forty zeros
// are as many words but still have the value 0, which shows that the value sets the limit and not
// the number of words.
TEST(EnglishCardinalReader, DigitSequencesBeyondTheRangeGiveNothing) {
    std::string nines, zeros;
    for (int i = 0; i < 40; ++i) {
        nines += "nine ";
        zeros += "zero ";
    }
    EXPECT_EQ(cardinal::parse(nines), DECLINED);
    EXPECT_EQ(cardinal::parse(zeros), "0");
    EXPECT_EQ(cardinal::words_to_number_aviation(nines), std::nullopt);
}

// A sextillion is 10^21, so a second one multiplied in would already pass the int128 range, and a
// wrapped product would look like an ordinary number to the caller.
TEST(EnglishCardinalReader, OverflowDeclinesInsteadOfWrapping) {
    std::string hundreds = "one";
    for (int i = 0; i < 40; ++i) hundreds += " sextillion";
    EXPECT_EQ(cardinal::words_to_number(hundreds), std::nullopt);
    // 999 × 10^21 fits int128 but no 64-bit integer literal, so the expected value is built from
    // text.
    EXPECT_EQ(cardinal::words_to_number("nine hundred ninety nine sextillion"), parse_int128("999000000000000000000000"));
    // Forty groups of 99 side by side would make eighty digits.
    std::string groups;
    for (int i = 0; i < 40; ++i) groups += "ninety nine ";
    EXPECT_EQ(cardinal::words_to_number_aviation(groups), std::nullopt);
}

// The value reader ignores case, takes tabs and newlines as spaces and skips "and", so the first
// span is 100 + 1. One foreign word makes the whole span give nothing: "call me at ten" does not
// yield 10.
TEST(EnglishCardinalReader, ReadsAndDropsWhatTheOtherClassesRelyOn) {
    EXPECT_EQ(cardinal::words_to_number("One\n Hundred  AND\tOne"), int128{101});
    EXPECT_EQ(cardinal::words_to_number("a"), std::nullopt);
    EXPECT_EQ(cardinal::words_to_number("first"), std::nullopt);
    EXPECT_EQ(cardinal::words_to_number("call me at ten"), std::nullopt);
    EXPECT_EQ(cardinal::words_to_number("12"), std::nullopt);  // digits are no number words
    EXPECT_EQ(cardinal::single_digit_char("oh"), '0');
    EXPECT_EQ(cardinal::single_digit_char("nine"), '9');
    EXPECT_EQ(cardinal::single_digit_char("ten"), std::nullopt);
    // Unlike words_to_number, this lookup is case-sensitive, so a caller has to lower the word
    // first.
    EXPECT_EQ(cardinal::single_digit_char("One"), std::nullopt);
}

// The first thousand rounds cover 0 to 999 without gaps, and the rest are drawn from the whole
// range, where about nine in ten values have fifteen digits. The fixed seed keeps the draws
// repeatable.
TEST(EnglishCardinalReader, ReadsBackEverySpelledValueBelowTenToTheFifteen) {
    std::mt19937_64 random(80);
    std::uniform_int_distribution<uint64_t> values(0, 999'999'999'999'999);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t n = i < 1000 ? static_cast<uint64_t>(i) : values(random);
        const std::string words = tn::en::number_to_words_and(n);
        // The comparison uses words_to_number because cardinal::parse would hand back the single
        // word "zero" unchanged.
        EXPECT_EQ(cardinal::words_to_number(words), static_cast<int128>(n)) << words;
    }
}

TEST(EnglishOrdinalReader, ReadsBackEverySpelledOrdinalThatIsNoMultipleOfAHundred) {
    std::mt19937_64 random(81);
    std::uniform_int_distribution<int64_t> values(1, 999'999'999'999'999);
    for (int i = 0; i < 20000; ++i) {
        int64_t n = i < 1000 ? i : values(random);
        // Multiples of a hundred move up by one, so round 0 tests 1 and round 300 tests 301. The
        // upper bound ends in 99, so the step cannot leave the range.
        if (n % 100 == 0) ++n;
        const std::string words = tn::en::ordinal::number_to_ordinal_words(n);
        const std::string digits = std::to_string(n);
        const std::optional<std::string> written = ordinal::parse(words);
        // This has to be an ASSERT: the lines below dereference the optional, which is undefined
        // when it is empty.
        ASSERT_TRUE(written.has_value()) << words;
        // Digits and suffix are compared apart, so a failure tells which half is wrong. For 21 the
        // first two characters must be "21", and what follows must equal the suffix the tn side
        // expects.
        EXPECT_EQ(written->substr(0, digits.size()), digits) << words;
        EXPECT_EQ(written->substr(digits.size()), tn::en::ordinal::expected_suffix(static_cast<uint64_t>(n))) << words;
    }
}

}  // namespace
}  // namespace veve::itn::en
