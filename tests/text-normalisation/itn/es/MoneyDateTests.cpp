// Spanish spoken money amounts and dates.

#include "../../en/SpanCase.h"

#include "itn/es/date.h"
#include "itn/es/money.h"

namespace veve::itn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks the Spanish readers for money amounts and dates against exact written text, with DECLINED
// for spans they refuse. Both tables pass whole spans to parse: the money rows cover currency
// names, scale words and cents, the date rows cover centuries, years before Christ and days of a
// month. The last test calls the day helper directly, which returns a number instead of text.
class SpanishMoneyTable : public veve::testing::SpanTable {};

TEST_P(SpanishMoneyTable, ReadsTheSpan) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }

// With "de" the scale word is kept after the amount ("$5 millones"), while "tres millones euros"
// is written out as "€3000000". Cents follow a comma and are padded to two digits: "un euro y
// cinco céntimos" gives "€1,05". Cents alone take the currency from their own name, so "centavos"
// gives "$0,50" and "céntimos" "€0,20".
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishMoneyTable, ::testing::Values(
    SpanCase{"dólares", DECLINED}, SpanCase{"cinco dólares", "$5"}, SpanCase{"cinco dólares estadounidenses", "US$5"},
    SpanCase{"cinco dólares americanos", "US$5"}, SpanCase{"un peso mexicano", "Mex$1"}, SpanCase{"cinco pesos", "$5"},
    SpanCase{"cinco yenes", "¥5"}, SpanCase{"diez quetzales", "q10"}, SpanCase{"cinco pesetas", "₧5"},
    SpanCase{"cinco dólares y diez dólares", "$5 y $10"}, SpanCase{"cinco millones de dólares", "$5 millones"},
    SpanCase{"un millón de dólares", "$1 millón"}, SpanCase{"mil millones de dólares", "$1000 millones"},
    SpanCase{"dos punto cinco millones de euros", "€2.5 millones"},
    SpanCase{"dos punto veinticinco millones de euros", "€2.25 millones"}, SpanCase{"dos mil dólares", "$2000"},
    SpanCase{"tres millones euros", "€3000000"}, SpanCase{"quinientos dólares", "$500"},
    SpanCase{"cinco dólares con veinte centavos", "$5,20"}, SpanCase{"un euro y cinco céntimos", "€1,05"},
    SpanCase{"cinco dólares veinte centavos", "$5,20"}, SpanCase{"cinco euros con cinco céntimos", "€5,05"},
    SpanCase{"veinte euros con cincuenta céntimos", "€20,50"}, SpanCase{"cinco euros cincuenta", "€5,50"},
    SpanCase{"cincuenta centavos", "$0,50"}, SpanCase{"un centavo", "$0,01"}, SpanCase{"veinte céntimos", "€0,20"},
    SpanCase{"cinco chones", "₩0,05"},
    // Cents of 100 or more are no cents amount.
    SpanCase{"cien centavos", DECLINED}, SpanCase{"cinco dólares con ciento cincuenta centavos", DECLINED},
    SpanCase{"casa dólares", DECLINED}));

class SpanishDateTable : public veve::testing::SpanTable {};

TEST_P(SpanishDateTable, ReadsTheSpan) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }

// Centuries become lower-case Roman numerals from 1 to 3999, as zero has no numeral and 4000 would
// need a fourth "m". The top value is built as 3000 "mmm", 900 "cm", 90 "xc" and 9 "ix". A weekday
// is accepted before a day and month, but the row that also has a year declines.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishDateTable, ::testing::Values(
    SpanCase{"siglo veintiuno", "siglo xxi"}, SpanCase{"siglo quince", "siglo xv"},
    SpanCase{"siglo tres mil novecientos noventa y nueve", "siglo mmmcmxcix"}, SpanCase{"siglo cero", DECLINED},
    SpanCase{"siglo cuatro mil", DECLINED}, SpanCase{"quinientos antes de cristo", "500 a. c."},
    SpanCase{"cinco de mayo de dos mil veinte", "5 de mayo de 2020"},
    SpanCase{"treinta y uno de diciembre de mil novecientos noventa y nueve", "31 de diciembre de 1999"},
    SpanCase{"lunes cinco de enero de dos mil", DECLINED}, SpanCase{"el primero de mayo", "el 1 de mayo"},
    SpanCase{"domingo veinticinco de diciembre", "domingo 25 de diciembre"},
    SpanCase{"primero de enero", "1 de enero"}, SpanCase{"el uno de enero", "el 1 de enero"},
    SpanCase{"de mayo", DECLINED}, SpanCase{"casa de mayo", DECLINED}));

TEST(SpanishDate, ReadsDays) {
    // The ordinal "primer" counts as day one beside the cardinal words, and outer spaces are
    // ignored.
    EXPECT_EQ(date::parse_day(" primer "), int128{1});
    EXPECT_EQ(date::parse_day("doce"), int128{12});
    EXPECT_EQ(date::parse_day("casa"), std::nullopt);
}

}  // namespace
}  // namespace veve::itn::es
