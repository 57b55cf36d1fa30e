// Spanish decimals and amounts of money for speech.

#include "../en/SpanCase.h"

#include "tn/es/decimal.h"
#include "tn/es/money.h"

namespace veve::tn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// The table sends written spans to decimal::parse and compares the complete answer, with DECLINED
// as the expected value where the parser must refuse. The subclass adds nothing to SpanTable but a
// suite name. googletest runs each TEST_P of a suite with the values instantiated for that suite,
// so one fixture shared with the money table would feed these rows to money::parse as well.
class SpanishWrittenDecimalTable : public veve::testing::SpanTable {};

TEST_P(SpanishWrittenDecimalTable, ReadsTheSpan) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }

// The whole part is read as a number and the fraction digit by digit: "3,05" keeps its zero as
// "cero cinco", while "007,5" loses the leading ones. A full stop before exactly three digits
// groups thousands, so "1.500" has no decimal part left and declines, yet "1.234,5" is 1234 and a
// 5. The whole part must stay below 10^15, and the scale word is matched in lower case.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenDecimalTable, ::testing::Values(
    SpanCase{"3,14", "tres coma uno cuatro"}, SpanCase{"3.14", "tres coma uno cuatro"},
    SpanCase{"-0.5", "menos cero coma cinco"}, SpanCase{",5", "cero coma cinco"},
    SpanCase{"-,5", "menos cero coma cinco"}, SpanCase{"3,05", "tres coma cero cinco"},
    SpanCase{"007,5", "siete coma cinco"}, SpanCase{"1,5 millones", "uno coma cinco millones"},
    SpanCase{"2,3 mil millones", "dos coma tres mil millones"}, SpanCase{"2.5mil", "dos coma cinco mil"},
    SpanCase{"1,5 billones", "uno coma cinco billones"}, SpanCase{"mil", DECLINED},
    SpanCase{"1,5 Millones", DECLINED}, SpanCase{"12", DECLINED}, SpanCase{"1,", DECLINED},
    SpanCase{"1.234,5", "mil doscientos treinta y cuatro coma cinco"}, SpanCase{"1.500", DECLINED}, SpanCase{"1,234,5", DECLINED}, SpanCase{"- 1,5", DECLINED},
    SpanCase{"1000000000,5", "mil millones coma cinco"}, SpanCase{"1000000000000000,5", DECLINED}, SpanCase{"", DECLINED}));

class SpanishWrittenMoneyTable : public veve::testing::SpanTable {};

TEST_P(SpanishWrittenMoneyTable, ReadsTheSpan) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }

// The fraction counts hundredths: "$1,5" is filled up to 50, "$1,999" is cut to 99 and not rounded
// up to two dollars, and "$1,000" leaves zero cents, which go unspoken. A zero whole part is
// dropped when there are cents ("$0,01") but spoken when there are none ("$0"). Before a scale
// word the fraction is a plain decimal instead: "$1,5 millones" says "uno coma cinco".
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenMoneyTable, ::testing::Values(
    SpanCase{"$1", "un dolar"}, SpanCase{"$21", "veintiun dolares"}, SpanCase{"$31", "treinta y un dolares"},
    SpanCase{"$1000", "mil dolares"}, SpanCase{"$1,50", "un dolar con cincuenta centavos"},
    SpanCase{"$1,5", "un dolar con cincuenta centavos"}, SpanCase{"$0,01", "un centavo"},
    SpanCase{"$0", "cero dolares"}, SpanCase{"$,75", "setenta y cinco centavos"}, SpanCase{"£1", "una libra"},
    SpanCase{"£21", "veintiuno libras"}, SpanCase{"£2,01", "dos libras con un penique"},
    SpanCase{"¥100", "cien yenes"}, SpanCase{"¥1,01", "un yen con un sen"}, SpanCase{"5€", "cinco euros"},
    SpanCase{"5 €", "cinco euros"}, SpanCase{"5 EUR", "cinco euros"}, SpanCase{"€5", "cinco euros"},
    SpanCase{"1.299 €", "mil doscientos noventa y nueve euros"},
    SpanCase{"$2.500.000", "dos millones quinientos mil dolares"},
    SpanCase{"5 eur", DECLINED}, SpanCase{"5$", DECLINED},
    SpanCase{"$1,999", "un dolar con noventa y nueve centavos"}, SpanCase{"$1,000", "un dolar"},
    SpanCase{"$1.000,50", "mil dolares con cincuenta centavos"}, SpanCase{"$5 millones", "cinco millones de dolares"},
    SpanCase{"$1,5 millones", "uno coma cinco millones de dolares"},
    SpanCase{"€1,5 millones", "uno coma cinco millones de euros"}, SpanCase{"$1 000,5 millones", DECLINED},
    SpanCase{"$ 5", "cinco dolares"}, SpanCase{"$abc", DECLINED}, SpanCase{"$", DECLINED}, SpanCase{"$.", DECLINED},
    SpanCase{"$1000000000", "mil millones dolares"}, SpanCase{"$1000000000000000", DECLINED},
    // A blank between the digits of an amount groups thousands.
    SpanCase{"3,14 5 €", DECLINED}, SpanCase{"1 000 €", "mil euros"},
    // With both separators the last one is the decimal one: "$1,250.50" is US-style.
    SpanCase{"$1,250.50", "mil doscientos cincuenta dolares con cincuenta centavos"}, SpanCase{"$1,+5", DECLINED},
    SpanCase{"$1,ñ5", DECLINED},
    // The amount before the sign passes the sign-first character test, so no word goes with it.
    SpanCase{"12abc€", DECLINED}, SpanCase{"pagó 12 €", DECLINED}));

// The dollar rows above depend on this step: 31 is spelled "treinta y uno" and must lose its last
// letter before "dolares".
TEST(SpanishMoney, ShortensAFinalUno) {
    EXPECT_EQ(money::apocope_uno("uno"), "un");
    EXPECT_EQ(money::apocope_uno("treinta y uno"), "treinta y un");
    EXPECT_EQ(money::apocope_uno("mil uno"), "mil un");
    EXPECT_EQ(money::apocope_uno("veintiuno"), "veintiun");
    // Here "un" is already short and "mil" ends the phrase, so the text must come back unchanged.
    EXPECT_EQ(money::apocope_uno("veintiun mil"), "veintiun mil");
}

}  // namespace
}  // namespace veve::tn::es
