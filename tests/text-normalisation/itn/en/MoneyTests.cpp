// Spoken money: the nine stages in their order.

#include "../../en/SpanCase.h"

#include "itn/en/money.h"

namespace veve::itn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks how spoken amounts become written money, from whole spans down to the number readers. The
// table covers dollars, cents, both together, decimals and scale words through money::parse. The
// plain test then calls parse_money_number, which yields a count, and parse_decimal_digits, which
// yields text so that leading zeros survive.
class SpokenMoneyTable : public veve::testing::SpanTable {};

TEST_P(SpokenMoneyTable, WritesTheSpan) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }

// Cents fill two places, so "ten dollars and five cents" is "$10.05", while a decimal keeps the
// digits as spoken: "one point five dollars" is "$1.5". "one dollars" declines but "five dollar"
// passes. A scale word stays a word with its capitals, as in "$2.5 Billion".
INSTANTIATE_TEST_SUITE_P(English, SpokenMoneyTable, ::testing::Values(
    SpanCase{"one dollars", DECLINED}, SpanCase{"one dollar", "$1"}, SpanCase{"One Dollar", "$1"},
    SpanCase{"five dollars", "$5"}, SpanCase{"a hundred dollars", "$100"}, SpanCase{"twelve hundred dollars", "$1200"},
    SpanCase{"five fifty dollars", "$550"}, SpanCase{"five dollar", "$5"},
    SpanCase{"twenty five hundred dollars", "$2500"},
    SpanCase{"ten dollars and five cents", "$10.05"}, SpanCase{"twenty united states dollars and ten cents", "$20.10"},
    SpanCase{"one dollar and one cent", "$1.01"}, SpanCase{"five dollars and fifty cents", "$5.50"},
    SpanCase{"five dollars fifty cents", "$5.50"}, SpanCase{"five dollars fifty", "$5.50"},
    SpanCase{"five dollars and fifty", "$5.50"},
    SpanCase{"one point five dollars", "$1.5"}, SpanCase{"point nine nine dollars", "$.99"},
    SpanCase{"one point twenty dollars", DECLINED},
    SpanCase{"one million dollars", "$1 million"}, SpanCase{"Two Point Five Billion Dollars", "$2.5 Billion"},
    SpanCase{"five million won", "₩5 million"}, SpanCase{"three billion yen", "¥3 billion"},
    SpanCase{"two point five trillion yuan", "2.5 trillion yuan"}, SpanCase{"five million yuan", "5 million yuan"},
    SpanCase{"one cent", "$0.01"}, SpanCase{"twenty five cents", "$0.25"}, SpanCase{"five cents", "$0.05"},
    SpanCase{"fifty cents", "$0.50"}, SpanCase{"five euros", DECLINED}, SpanCase{"dollars", DECLINED},
    // Cents of 100 or more are no cents amount.
    SpanCase{"one hundred fifty cents", DECLINED}, SpanCase{"five dollars and one hundred cents", DECLINED},
    SpanCase{"five dollars one hundred cents", DECLINED}, SpanCase{"five dollars one hundred", DECLINED},
    // Only a count below 100 is multiplied by "hundred".
    SpanCase{"two thousand five hundred dollars", "$2500"}, SpanCase{"one thousand two hundred dollars", "$1200"},
    SpanCase{"two twenty five dollars", "$225"}, SpanCase{"cats dollars", DECLINED}, SpanCase{"", DECLINED}));

TEST(EnglishSpokenMoney, ReadsDollarCountsAndDigitWords) {
    // The count before "hundred" is multiplied: 25 * 100 = 2500.
    EXPECT_EQ(money::parse_money_number("twenty five hundred"), 2500);
    EXPECT_EQ(money::parse_money_number("twelve hundred"), 1200);
    // Two numbers side by side read as hundreds and remainder: 5 * 100 + 50 = 550, and likewise 2
    // * 100 + 25 = 225 below.
    EXPECT_EQ(money::parse_money_number("five fifty"), 550);
    EXPECT_EQ(money::parse_money_number("two twenty five"), 225);
    // Here "hundred" applies to the five alone, 2000 + 500; multiplying the whole count would give
    // 2005 * 100 = 200500.
    EXPECT_EQ(money::parse_money_number("two thousand five hundred"), 2500);
    // Zero cannot stand as the hundreds figure, so this is no amount rather than 50.
    EXPECT_EQ(money::parse_money_number("zero fifty"), std::nullopt);
    EXPECT_EQ(money::parse_decimal_digits("nine nine"), "99");
    EXPECT_EQ(money::parse_decimal_digits("oh five"), "05");
    // No words give an empty string, which is a result and distinct from the nullopt of a word
    // that is not a digit.
    EXPECT_EQ(money::parse_decimal_digits(""), "");
    // Digits are read one word at a time, which is why "one point twenty dollars" declines in the
    // table above.
    EXPECT_EQ(money::parse_decimal_digits("twenty"), std::nullopt);
}

}  // namespace
}  // namespace veve::itn::en
