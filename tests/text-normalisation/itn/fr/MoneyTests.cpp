// French spoken amounts of money to their written form.

#include "../../en/SpanCase.h"

#include "itn/fr/money.h"
#include "normalize.h"

#include <string>

namespace veve::itn::fr {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Names the suite for complete amounts; the number helper is tested apart from it below.
class FrenchSpokenMoneyTable : public veve::testing::SpanTable {};

// Expected strings hold amount, blank and currency sign, so a sign on the wrong side fails the
// row.
TEST_P(FrenchSpokenMoneyTable, WritesTheSpan) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }

// Subunits fill two places: five centimes after five euros give "5,05", and fifty alone give
// "0,50". The word "centimes" needs "et" before it when euros precede. "Un million euros" is
// written in full digits with the sign, but "un million de dollars" keeps its words and changes
// just the number. Straight and curly apostrophes are kept as they came.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenMoneyTable, ::testing::Values(
    SpanCase{"cinq euros", "5 \u20AC"}, SpanCase{"un euro", "1 \u20AC"}, SpanCase{"vingt dollars", "20 $"},
    SpanCase{"dix francs suisses", "10 CHF"}, SpanCase{"un franc suisse", "1 CHF"}, SpanCase{"trois wons", "3 \u20A9"},
    SpanCase{"cent yens", "100 \u00A5"}, SpanCase{"mille deux cents euros", "1 200 \u20AC"},
    SpanCase{"un million euros", "1 000 000 \u20AC"}, SpanCase{"cinq euros cinquante", "5,50 \u20AC"},
    SpanCase{"cinq euros et cinquante centimes", "5,50 \u20AC"}, SpanCase{"cinq euros et cinq centimes", "5,05 \u20AC"},
    SpanCase{"deux livres et cinquante pence", "2,50 \u00A3"}, SpanCase{"cinq dollars et cinquante", "5,50 $"},
    SpanCase{"cinquante centimes", "0,50 \u20AC"}, SpanCase{"cinq centimes", "0,05 \u20AC"},
    SpanCase{"cent centimes", DECLINED}, SpanCase{"cinquante cents", DECLINED},
    SpanCase{"cinq euros cent", "5,100 \u20AC"}, SpanCase{"cinq euros cinquante centimes", DECLINED},
    SpanCase{"deux millions d'euros", "2 millions d'euros"}, SpanCase{"un million de dollars", "1 million de dollars"},
    SpanCase{"deux-millions d\u2019euros", "2 millions d\u2019euros"},
    SpanCase{"deux virgule cinq millions d'euros", "2,5 millions d'euros"},
    SpanCase{"cinq virgule cinq euros", "5,5 \u20AC"}, SpanCase{"z\u00E9ro euro", "0 \u20AC"},
    SpanCase{"zero euros", "0 \u20AC"}, SpanCase{"Cinq Euros", "5 \u20AC"}, SpanCase{"euros", DECLINED},
    SpanCase{"  cinq euros  ", "5 \u20AC"}, SpanCase{"", DECLINED}, SpanCase{"bonjour", DECLINED},
    SpanCase{"moins cinq euros", DECLINED}, SpanCase{"douze mille trois cent quarante-cinq euros", "12 345 \u20AC"},
    // A value beyond 64 bits is no amount.
    SpanCase{"dix trillions euros", DECLINED}));

TEST(FrenchSpokenMoney, WritesNumbersGroupedInThrees) {
    EXPECT_EQ(money::parse_money_number("mille"), "1 000");
    EXPECT_EQ(money::parse_money_number("cent"), "100");
    // Zero needs handling of its own, because the cardinal reader gives no value for this word;
    // the blanks and the capital must not matter either.
    EXPECT_EQ(money::parse_money_number(" Zero "), "0");
    EXPECT_EQ(money::parse_money_number("deux virgule cinq"), "2,5");
    // Empty text and a currency word without a count both mean no number, so a caller must test
    // the result before using it.
    EXPECT_EQ(money::parse_money_number(""), std::nullopt);
    EXPECT_EQ(money::parse_money_number("euros"), std::nullopt);
}

TEST(FrenchSpokenMoney, ThroughTheDispatch) {
    // The subunit part is a valid amount by itself, "0,50 €", so the whole span has to reach the
    // money reader in one piece to give 5,50.
    EXPECT_EQ(normalize_with_lang("cinq euros et cinquante centimes", "fr"), "5,50 \u20AC");
}

}  // namespace
}  // namespace veve::itn::fr
