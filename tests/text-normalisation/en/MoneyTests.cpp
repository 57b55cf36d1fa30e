// Money amounts: signs, scales, cents against the point form, and rates.

#include "SpanCase.h"

#include "tn/en/money.h"

#include <limits>

namespace veve::tn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Runs money spans through money::parse as a table, then calls money::amount_words directly for
// whole amounts. The expected texts fix the order of the spoken parts: amount, scale, currency,
// smaller coin, and last the rate. A span is read to its end or declined, so "$5abc" gives
// nothing.
class MoneyTable : public veve::testing::SpanTable {};

// The result is compared while still optional, so a declined span and a wrongly worded one fail in
// the same way.
TEST_P(MoneyTable, ReadsTheSpan) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }

// Decimals become cents when nothing but zeros follows the second digit: "$1.5" style amounts are
// padded to fifty, and "$1.2500" is twenty five cents. Otherwise the point form keeps each digit,
// as in "$1.1230". A scale also forces the point form and the plural, "one point five million
// euros" and "one million dollars". A zero main amount is dropped before cents, but "$0.00" keeps
// "zero dollars". Scale words are lower case here: "$5 Million" is declined, although the measure
// parser reads "5 Million km".
INSTANTIATE_TEST_SUITE_P(English, MoneyTable, ::testing::Values(
    SpanCase{"$5", "five dollars"}, SpanCase{"$1", "one dollar"}, SpanCase{"$0", "zero dollars"},
    SpanCase{"$1,234", "one thousand two hundred and thirty four dollars"},
    SpanCase{"$1,005", "one thousand and five dollars"}, SpanCase{"$234", "two hundred and thirty four dollars"},
    SpanCase{"$1,234,567", "one million two hundred thirty four thousand five hundred and sixty seven dollars"},
    SpanCase{"US$100", "one hundred us dollars"}, SpanCase{"US$1", "one us dollar"},
    SpanCase{"\u00A5500", "five hundred yen"}, SpanCase{"\u20A91000", "one thousand won"},
    SpanCase{"\u00A31", "one pound"}, SpanCase{"\u00A33.20", "three pounds twenty pence"},
    SpanCase{"\u00A30.01", "one penny"}, SpanCase{"\u20AC1.5", "one euro fifty cents"},
    SpanCase{"\u20AC1.5 million", "one point five million euros"}, SpanCase{"$5.00", "five dollars"},
    SpanCase{"$2.50", "two dollars fifty cents"}, SpanCase{"$1.01", "one dollar one cent"},
    SpanCase{"$0.99", "ninety nine cents"}, SpanCase{"$0.00", "zero dollars"}, SpanCase{"$.5", "fifty cents"},
    SpanCase{"$0.01", "one cent"}, SpanCase{"$5.", "five dollars"}, SpanCase{"$1.2500", "one dollar twenty five cents"},
    SpanCase{"$5.125", "five point one two five dollars"}, SpanCase{"$.125", "point one two five dollars"},
    SpanCase{"$1.1230", "one point one two three zero dollars"}, SpanCase{"$1,000.125", "one thousand point one two five dollars"},
    SpanCase{"$1.2.3", "one point two three dollars"}, SpanCase{"$1,2,3", "one hundred and twenty three dollars"},
    SpanCase{"\u00A51.05", "one yen five sen"}, SpanCase{"\u20A92.5", "two won fifty jeon"},
    SpanCase{"$5 million", "five million dollars"}, SpanCase{"$5million", "five million dollars"},
    SpanCase{"$1 million", "one million dollars"}, SpanCase{"$1.5 billion", "one point five billion dollars"},
    SpanCase{"$3 trillion", "three trillion dollars"}, SpanCase{"$2 thousand", "two thousand dollars"},
    SpanCase{"$1,000 million", "one thousand million dollars"}, SpanCase{"$3M", "three million dollars"},
    SpanCase{"$2.5k", "two point five thousand dollars"}, SpanCase{"$1 k", "one thousand dollars"},
    SpanCase{"$4B", "four billion dollars"}, SpanCase{"$1t", "one trillion dollars"},
    SpanCase{"$5. million", "five million dollars"},
    SpanCase{"$20/hr", "twenty dollars per hour"}, SpanCase{"$5/mo", "five dollars per month"},
    SpanCase{"$3/d", "three dollars per day"}, SpanCase{"$90/yr", "ninety dollars per year"},
    SpanCase{"$9.99/wk", "nine dollars ninety nine cents per week"}, SpanCase{"$1/sec", "one dollar per second"},
    SpanCase{"$1 million / min", "one million dollars per minute"},
    SpanCase{"$", DECLINED}, SpanCase{"$ ", DECLINED}, SpanCase{"US$", DECLINED}, SpanCase{"$5 Million", DECLINED},
    SpanCase{"$5abc", DECLINED}, SpanCase{"$-5", DECLINED}, SpanCase{"$5 dollars", DECLINED},
    SpanCase{"5 dollars", DECLINED}, SpanCase{"5$", DECLINED}, SpanCase{"$20/week", DECLINED},
    SpanCase{"$1,000.5 million", DECLINED}, SpanCase{"$1.2,5", "one point two five dollars"}, SpanCase{"$1.,5", DECLINED},
    SpanCase{"$1.,", DECLINED},
    SpanCase{"$99999999999999999999", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"$,", DECLINED}));

// This speller differs from number_to_words_and for 1005: here it is "one thousand and five",
// there "one thousand five".
TEST(EnglishMoney, AmountWordsPutAndBeforeTheLastTwoDigitsOnly) {
    EXPECT_EQ(money::amount_words(0), "zero");
    // The table declines "$-5", so the sign is checked by a direct call.
    EXPECT_EQ(money::amount_words(-3), "minus three");
    EXPECT_EQ(money::amount_words(234), "two hundred and thirty four");
    EXPECT_EQ(money::amount_words(1000), "one thousand");
    EXPECT_EQ(money::amount_words(1005), "one thousand and five");
    EXPECT_EQ(money::amount_words(1234), "one thousand two hundred and thirty four");
    // The last two digits are 00, so no "and" is spoken even though the last group has hundreds.
    EXPECT_EQ(money::amount_words(2000300), "two million three hundred");
    // The value ends in 807, so "and" stands before "seven"; the earlier groups, such as "two
    // hundred twenty three", go without it.
    EXPECT_EQ(money::amount_words(std::numeric_limits<int64_t>::max()),
              "nine quintillion two hundred twenty three quadrillion three hundred seventy two trillion thirty six "
              "billion eight hundred fifty four million seven hundred seventy five thousand eight hundred and seven");
}

}  // namespace
}  // namespace veve::tn::en
