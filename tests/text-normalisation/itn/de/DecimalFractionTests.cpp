// German spoken decimals and fractions.

#include "../../en/SpanCase.h"

#include "itn/de/decimal.h"
#include "itn/de/fraction.h"

namespace veve::itn::de {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks the German decimal and fraction readers on whole spans, each through its own parse, and
// then the helper that turns a single denominator word into its number. Both readers decline spans
// that carry other words, such as a unit.
class GermanSpokenDecimalTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenDecimalTable, ReadsTheSpan) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }

// Words after "komma" are single digits, so "eins vier" gives 14 while "fünfundzwanzig" declines.
// A missing whole part becomes 0. The scale word stays a word: "eins komma fünf millionen" is "1,5
// millionen", not 1500000.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenDecimalTable, ::testing::Values(
    SpanCase{"drei komma eins vier", "3,14"}, SpanCase{"minus null komma fünf", "-0,5"},
    SpanCase{"eins komma fünf millionen", "1,5 millionen"}, SpanCase{"zwei millionen", "2 millionen"},
    SpanCase{"komma fünf", "0,5"}, SpanCase{"null komma null fünf", "0,05"}, SpanCase{"drei komma", DECLINED},
    SpanCase{"drei komma fünfundzwanzig", DECLINED}, SpanCase{"eins komma fünf tausend", "1,5 tausend"},
    SpanCase{"fünf tausend", DECLINED}, SpanCase{"minus zwei millionen", DECLINED}, SpanCase{"millionen", DECLINED},
    SpanCase{"hundert millionen", DECLINED}, SpanCase{"zwei komma drei komma vier", DECLINED},
    SpanCase{"Drei Komma Eins", "3,1"},
    // Words before the last scale word that hold a scale word themselves are the cardinal's.
    SpanCase{"eine milliarde zwei millionen", DECLINED}, SpanCase{"vierhundert millionen", "400 millionen"}));

class GermanSpokenFractionTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenFractionTable, ReadsTheSpan) { EXPECT_EQ(fraction::parse(GetParam().span), GetParam().spoken); }

// With two numbers before the last part, the ending decides. Before "viertel" the first is a whole
// number, 2 3/4; before "hundertstel" the second multiplies the denominator, so "drei zwei
// hundertstel" is 3 / (2 * 100). A lone number stays the numerator, as in 2/100.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenFractionTable, ::testing::Values(
    SpanCase{"drei viertel", "3/4"}, SpanCase{"ein halb", "1/2"}, SpanCase{"eine halbe", "1/2"},
    SpanCase{"drei zwei hundertstel", "3/200"}, SpanCase{"zwei drei viertel", "2 3/4"},
    SpanCase{"eineinhalb", DECLINED}, SpanCase{"null drittel", "0/3"}, SpanCase{"ein nulltel", "1/0"},
    SpanCase{"ein tausendstel", DECLINED}, SpanCase{"drei ein tausendstel", "3/1000"},
    SpanCase{"zwei hundertstel", "2/100"}, SpanCase{"drei hundert tausendstel", "3/100000"},
    SpanCase{"minus drei viertel", "-3/4"}, SpanCase{"minus zwei drei viertel", "-2 3/4"},
    SpanCase{"drei viertel liter", DECLINED}, SpanCase{"null zwei drittel", DECLINED},
    SpanCase{"fünf dreißigstel", "5/30"}, SpanCase{"fünf dreissigstel", "5/30"}, SpanCase{"viertel", DECLINED}));

TEST(GermanDenominators, OneWordOnly) {
    EXPECT_EQ(fraction::parse_denominator("halbem"), 2);
    EXPECT_EQ(fraction::parse_denominator("zwölftels"), 12);
    // Compound denominators are refused, although the number inside, 21, is readable.
    EXPECT_FALSE(fraction::parse_denominator("einundzwanzigstel"));
    EXPECT_FALSE(fraction::parse_denominator(""));
}

}  // namespace
}  // namespace veve::itn::de
