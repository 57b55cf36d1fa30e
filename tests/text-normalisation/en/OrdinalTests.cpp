// Ordinals: the span parser with its suffix checks, and the cardinal-to-ordinal rewrite.

#include "SpanCase.h"

#include "tn/en/mod.h"
#include "tn/en/ordinal.h"

#include <array>
#include <string>

namespace veve::tn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks ordinals in three ways: a table of spans for ordinal::parse, the rewrite of finished
// cardinal words, and a sweep that compares the two over all four suffixes. A suffix that fits the
// number gives the ordinal, and one that does not is spoken after the plain number.
class OrdinalTable : public veve::testing::SpanTable {};

TEST_P(OrdinalTable, ReadsTheSpan) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }

// With a wrong suffix, numbers up to 99 are read as a value and longer ones digit by digit:
// "twenty two th", but "one zero one nd". Commas are dropped without checking the groups, as
// "1,01nd" shows. Suffixes must be lower case and touch the number, and twenty nines are declined
// as too large for 64 bits.
INSTANTIATE_TEST_SUITE_P(English, OrdinalTable, ::testing::Values(
    SpanCase{"1st", "first"}, SpanCase{"2nd", "second"}, SpanCase{"3rd", "third"}, SpanCase{"4th", "fourth"},
    SpanCase{"11th", "eleventh"}, SpanCase{"12th", "twelfth"}, SpanCase{"13th", "thirteenth"},
    SpanCase{"21st", "twenty first"}, SpanCase{"22nd", "twenty second"}, SpanCase{"100th", "one hundredth"},
    SpanCase{"101st", "one hundred first"}, SpanCase{"111th", "one hundred eleventh"},
    SpanCase{"112th", "one hundred twelfth"}, SpanCase{"0th", "zeroth"}, SpanCase{"  5th\t", "fifth"},
    SpanCase{"1,000th", "one thousandth"}, SpanCase{"1000th", "one thousandth"}, SpanCase{"1,000,000th", "one millionth"},
    SpanCase{"1000000000000000000th", "one quintillionth"},
    SpanCase{"1000000000000000th", "one quadrillionth"},
    // A suffix that does not fit the number is read as written.
    SpanCase{"1th", "one th"}, SpanCase{"22th", "twenty two th"}, SpanCase{"11st", "eleven st"},
    SpanCase{"101nd", "one zero one nd"}, SpanCase{"112nd", "one one two nd"},
    SpanCase{"1,01nd", "one zero one nd"},
    SpanCase{"1ST", DECLINED}, SpanCase{"th", DECLINED}, SpanCase{"st", DECLINED}, SpanCase{"1 st", DECLINED},
    SpanCase{"-1st", DECLINED}, SpanCase{"1.5th", DECLINED}, SpanCase{"5", DECLINED}, SpanCase{"", DECLINED},
    SpanCase{"x", DECLINED}, SpanCase{",th", DECLINED},
    SpanCase{"99999999999999999999th", DECLINED}));

TEST(EnglishOrdinal, CardinalToOrdinalRewritesTheLastWord) {
    // Blanks around and between words are tidied when there is a last word to rewrite. Text
    // without any word comes back exactly as given, blanks included.
    const std::pair<const char*, const char*> cases[] = {
        {"zero", "zeroth"},
        {"twenty", "twentieth"},
        {"one hundred twenty three", "one hundred twenty third"},
        {"minus two", "minus second"},
        {"one  hundred", "one hundredth"},
        {" twelve ", "twelfth"},
        {"one quadrillion", "one quadrillionth"},
        {"quintillion", "quintillionth"},
        {"", ""},
        {"   ", "   "},
    };
    for (const auto& [cardinal, ordinal] : cases) EXPECT_EQ(ordinal::cardinal_to_ordinal(cardinal), ordinal) << cardinal;
    EXPECT_EQ(ordinal::number_to_ordinal_words(8), "eighth");
    EXPECT_EQ(ordinal::number_to_ordinal_words(21), "twenty first");
}

TEST(EnglishOrdinal, EveryNumberUpToTenThousandReadsWithItsSuffixAndAsWrittenWithAnother) {
    // The range takes in 11 to 13 and 111 to 113, where the last digit alone would suggest the
    // wrong suffix.
    for (int64_t n = 0; n <= 10000; ++n) {
        const std::string digits = std::to_string(n);
        const std::string_view expected = ordinal::expected_suffix(static_cast<uint64_t>(n));
        EXPECT_EQ(ordinal::parse(digits + std::string(expected)), ordinal::number_to_ordinal_words(n)) << n;
        for (const std::string_view other : {"st", "nd", "rd", "th"}) {
            // The fitting suffix was checked above, which leaves three wrong ones for each number.
            if (other == expected) continue;
            // The limit of 99 mirrors the parser's own change from value to digits, so the two
            // must be changed together.
            const std::string number = n <= 99 ? number_to_words(n) : spell_digits(digits);
            EXPECT_EQ(ordinal::parse(digits + std::string(other)), number + " " + std::string(other)) << n << other;
        }
    }
}

}  // namespace
}  // namespace veve::tn::en
