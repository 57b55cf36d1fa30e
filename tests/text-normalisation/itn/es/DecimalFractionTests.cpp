// Spanish spoken decimals, scaled quantities and fractions.

#include "../../en/SpanCase.h"

#include "itn/es/decimal.h"
#include "itn/es/fraction.h"

namespace veve::itn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Feeds Spanish number words to the decimal and fraction readers and compares the written form
// exactly, with DECLINED for a span the reader refuses. The decimal table covers separators, signs
// and scale words, and the test after it calls the helpers for fractional digits, scale suffixes
// and small number words directly. The fraction table covers simple, signed and mixed forms.
class SpanishDecimalTable : public veve::testing::SpanTable {};

TEST_P(SpanishDecimalTable, ReadsTheSpan) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }

// The spoken separator picks the written one: "coma" gives "," and "punto" gives ".". Without a
// separator a scale word such as "millones" is needed, so "dos millones" is read and "dos mil" is
// not. Groups after the separator are joined as text, not added: "ciento cero" is "100" then "0",
// giving "1,1000".
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishDecimalTable, ::testing::Values(
    SpanCase{"dos coma cinco", "2,5"}, SpanCase{"cero coma cero cinco", "0,05"}, SpanCase{"uno coma cero", "1,0"},
    SpanCase{"dos coma cinco millones", "2,5 millones"}, SpanCase{"menos dos coma cinco millones", "-2,5 millones"},
    SpanCase{"dos coma cinco cuatrillones", "2,5 cuatrillones"}, SpanCase{"tres punto catorce", "3.14"},
    SpanCase{"veinte punto treinta y dos", "20.32"}, SpanCase{"punto cinco", ".5"}, SpanCase{"coma cinco", DECLINED},
    SpanCase{"menos tres punto uno", "-3.1"}, SpanCase{"dos millones", "2 millones"},
    SpanCase{"un millón", "1 millón"}, SpanCase{"mil millones", "1000 millones"},
    SpanCase{"veinte mil millones", "20000 millones"}, SpanCase{"dos mil millones", "2000 millones"},
    SpanCase{"dos coma casa", DECLINED}, SpanCase{"dos mil", DECLINED},
    SpanCase{"tres coma uno cuatro uno cinco", "3,1415"}, SpanCase{"uno coma ciento veinticinco", "1,125"},
    SpanCase{"uno coma ciento cero", "1,1000"},
    // A scale word inside the head makes the whole span one number for the cardinal.
    SpanCase{"un billón dos millones", DECLINED}));

TEST(SpanishDecimalPart, ReadsGroups) {
    // The result is text because a leading zero counts: as a number "cero cinco" would be 5, and
    // 0,05 would turn into 0,5.
    EXPECT_EQ(decimal::parse_decimal_part("cero cinco"), "05");
    EXPECT_EQ(decimal::parse_decimal_part("catorce"), "14");
    EXPECT_EQ(decimal::parse_decimal_part("treinta y dos"), "32");
    EXPECT_EQ(decimal::parse_decimal_part("ciento y dos"), "102");
    EXPECT_EQ(decimal::parse_decimal_part("doscientos treinta y cuatro"), "234");
    EXPECT_EQ(decimal::parse_decimal_part("veintiuna"), std::nullopt);
    EXPECT_EQ(decimal::parse_decimal_part(""), std::nullopt);
    // The pair holds the head first and the scale word second, both without the outer spaces.
    EXPECT_EQ(decimal::extract_scale_suffix(" dos millones "), (std::pair<std::string, std::string>{"dos", "millones"}));
    EXPECT_EQ(decimal::extract_scale_suffix("dos cuatrillones").second, "cuatrillones");
    EXPECT_EQ(decimal::extract_scale_suffix("millón").second, "millón");
    // "mil" is no scale suffix, which agrees with "dos mil" being declined in the table above.
    EXPECT_EQ(decimal::extract_scale_suffix("mil").second, "");
    EXPECT_EQ(decimal::tens_lookup("noventa"), 90);
    EXPECT_EQ(decimal::try_parse_unit("cero"), std::nullopt);
}

class SpanishFractionTable : public veve::testing::SpanTable {};

TEST_P(SpanishFractionTable, ReadsTheSpan) { EXPECT_EQ(fraction::parse(GetParam().span), GetParam().spoken); }

// One half and one quarter stay words, lower-cased, while "un quinto" becomes "1/5". Fractions are
// not reduced ("dos medios" is "2/2"). In a mixed number the sign stands before the whole part,
// and a bare "medio" counts as one half: "dos y medio" gives "2 1/2".
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishFractionTable, ::testing::Values(
    SpanCase{"medio", "medio"}, SpanCase{"Un Medio", "un medio"}, SpanCase{"una cuarta", "una cuarta"},
    SpanCase{"un quinto", "1/5"}, SpanCase{"una quinta", "1/5"}, SpanCase{"tres cuartos", "3/4"},
    SpanCase{"dos medios", "2/2"}, SpanCase{"veintiún treintavos", "21/30"}, SpanCase{"once doceavos", "11/12"},
    SpanCase{"cinco octavos", "5/8"}, SpanCase{"un vigésimo", "1/20"}, SpanCase{"tres treintaiunavos", "3/31"},
    SpanCase{"siete cientodosavos", "7/102"}, SpanCase{"dos cientotresava", "2/103"},
    SpanCase{"dos cienseisavos", "2/106"}, SpanCase{"tres sextas", DECLINED}, SpanCase{"tres", DECLINED},
    SpanCase{"menos tres cuartos", "-3/4"}, SpanCase{"dos y un cuarto", "2 1/4"},
    SpanCase{"menos uno y tres octavos", "-1 3/8"}, SpanCase{"dos y medio", "2 1/2"},
    SpanCase{"tres y media", "3 1/2"}, SpanCase{"dos casas", DECLINED}, SpanCase{"dos ava", DECLINED}));

}  // namespace
}  // namespace veve::itn::es
