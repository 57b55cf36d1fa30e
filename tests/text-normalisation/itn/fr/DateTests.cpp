// French spoken dates to their written form.

#include "../../en/SpanCase.h"

#include "itn/fr/date.h"
#include "normalize.h"

namespace veve::itn::fr {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Names the suite that joins the date rows to their test body.
class FrenchSpokenDateTable : public veve::testing::SpanTable {};

// Compares the complete date text, so the row also fixes the lower-case month and the single
// blanks between the parts.
TEST_P(FrenchSpokenDateTable, WritesTheSpan) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }

// "Premier" and "première" both give the superscript form of 1, while the cardinal "un" gives a
// plain 1. The year may be counted in hundreds: 19 x 100 + 90 = 1990. Extra words before or after
// the date decline the whole span, as does a month spelt without its accent.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenDateTable, ::testing::Values(
    SpanCase{"premier janvier deux mille vingt-quatre", "1\u1D49\u02B3 janvier 2024"},
    SpanCase{"quatorze juillet", "14 juillet"}, SpanCase{"Première Mai", "1\u1D49\u02B3 mai"},
    SpanCase{"un janvier", "1 janvier"}, SpanCase{"trente et un décembre deux mille", "31 décembre 2000"},
    SpanCase{"cinq mai dix-neuf cent quatre-vingt-dix", "5 mai 1990"}, SpanCase{"trente-deux mars", "32 mars"},
    SpanCase{"  deux août  ", "2 août"}, SpanCase{"le quatorze juillet", DECLINED}, SpanCase{"juillet", DECLINED},
    SpanCase{"quatorze juillet à midi", DECLINED}, SpanCase{"deux semaines", DECLINED},
    SpanCase{"premier fevrier", DECLINED}, SpanCase{"deux mai mars", DECLINED}, SpanCase{"", DECLINED},
    // A year beyond 64 bits is no year.
    SpanCase{"deux mai dix trillions", DECLINED}));

TEST(FrenchSpokenDate, ThroughTheDispatch) {
    // The dispatcher has to hand on the date reader's answer as it is, without another French
    // class turning "quatorze" into digits first.
    EXPECT_EQ(normalize_with_lang("quatorze juillet", "fr"), "14 juillet");
}

}  // namespace
}  // namespace veve::itn::fr
