// Spoken ordinals and decimals.

#include "../../en/SpanCase.h"

#include "itn/en/decimal.h"
#include "itn/en/ordinal.h"

namespace veve::itn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks two one-span readers side by side: ordinal::parse, which writes digits with a suffix, and
// decimal::parse, which writes numbers with a point or a scale word. Both follow the same pattern,
// a table of spans compared with the exact text or a refusal. Many of the refusals mark the border
// to plain cardinals, which neither reader may claim.
class SpokenOrdinalTable : public veve::testing::SpanTable {};

TEST_P(SpokenOrdinalTable, WritesTheSpan) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }

// The suffix follows the last two digits: 111 and 112 take "th" although they end in 1 and 2,
// while 2021 takes "st". After a tens word only a first to ninth fits, so "twenty first" is 20 + 1
// but "twenty eleventh" declines.
INSTANTIATE_TEST_SUITE_P(English, SpokenOrdinalTable, ::testing::Values(
    SpanCase{"first", "1st"}, SpanCase{"Second", "2nd"}, SpanCase{"third", "3rd"}, SpanCase{"fourth", "4th"},
    SpanCase{"zeroth", "0th"}, SpanCase{"eleventh", "11th"}, SpanCase{"twelfth", "12th"},
    SpanCase{"thirteenth", "13th"}, SpanCase{"one hundred eleventh", "111th"}, SpanCase{"twenty first", "21st"},
    SpanCase{"one hundred and second", "102nd"}, SpanCase{"hundredth", "100th"}, SpanCase{"two hundredth", "200th"},
    SpanCase{"two thousand twenty first", "2021st"}, SpanCase{"one hundred twentieth", "120th"},
    SpanCase{"one thousandth", "1000th"}, SpanCase{"twenty one first", DECLINED}, SpanCase{"a hundredth", DECLINED},
    SpanCase{"twenty eleventh", DECLINED}, SpanCase{"twenty twentieth", DECLINED}, SpanCase{"twenty-first", DECLINED},
    SpanCase{"twenty", DECLINED}, SpanCase{"three", DECLINED}, SpanCase{"", DECLINED},
    SpanCase{"cats first", DECLINED}, SpanCase{"one hundred twelfth", "112th"}, SpanCase{"ninety third", "93rd"},
    // Beyond 64 bits declines.
    SpanCase{"one sextillion millionth", DECLINED}));

// Needs a fixture of its own: googletest runs an instantiated table through every TEST_P of its
// fixture, so sharing one would send these rows to ordinal::parse too.
class SpokenDecimalTable : public veve::testing::SpanTable {};

TEST_P(SpokenDecimalTable, WritesTheSpan) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }

// Digits after the point are kept as text, so "point twenty" is ".20" with its zero and no digit
// is added before the point. Without a point the span needs a scale word: "five million" passes
// and "five" declines. A minus is taken with a point, yet "minus five million" declines.
INSTANTIATE_TEST_SUITE_P(English, SpokenDecimalTable, ::testing::Values(
    SpanCase{"one point five", "1.5"}, SpanCase{"zero point two five", "0.25"}, SpanCase{"one point oh five", "1.05"},
    SpanCase{"point five", ".5"}, SpanCase{"minus point five", "-.5"},
    SpanCase{"Negative Three Point One Four", "-3.14"},
    // A tens word and a following one to nine are one group.
    SpanCase{"one point twenty five", "1.25"}, SpanCase{"point twenty", ".20"}, SpanCase{"two point twelve", "2.12"},
    SpanCase{"one point five million", "1.5 million"}, SpanCase{"five million", "5 million"},
    SpanCase{"one hundred thousand", "100 thousand"}, SpanCase{"twenty five thousand", "25 thousand"},
    SpanCase{"One Point Five Million", "1.5 Million"}, SpanCase{"three point four million", "3.4 million"},
    SpanCase{"four hundred thousand", "400 thousand"}, SpanCase{"a million", DECLINED},
    SpanCase{"minus five million", DECLINED}, SpanCase{"one point", DECLINED},
    SpanCase{"one point five point two", DECLINED}, SpanCase{"three point one four one five nine", "3.14159"},
    SpanCase{"five", DECLINED}, SpanCase{"point", DECLINED},
    // A number that already holds a scale word is the cardinal's.
    SpanCase{"three million four hundred thousand", DECLINED}, SpanCase{"one billion two million", DECLINED}));

}  // namespace
}  // namespace veve::itn::en
