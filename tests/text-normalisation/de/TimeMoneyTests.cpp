// German written clock times and amounts of money for speech.

#include "../en/SpanCase.h"

#include "tn/de/money.h"
#include "tn/de/time.h"

namespace veve::tn::de {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// A fixture type of its own keeps these spans away from the money reader, since gtest runs an
// instantiation only through the tests of the fixture it names.
class GermanWrittenTimeTable : public veve::testing::SpanTable {};

// The parser gets the whole span with no sentence search around it, so one character that doesn't
// fit has to decline the span instead of being left over as text.
TEST_P(GermanWrittenTimeTable, ReadsTheSpan) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }

// Midnight and noon have their own words only on the full hour: "12:00" is "mittag", but "12:01"
// is "zwoelf uhr eins". Hours end at 23 and minutes at 59. The eleven-digit hour doesn't fit in 32
// bits and must be declined, not wrapped into a valid hour.
INSTANTIATE_TEST_SUITE_P(German, GermanWrittenTimeTable, ::testing::Values(
    SpanCase{"14:30", "vierzehn uhr dreissig"}, SpanCase{"14 : 30", "vierzehn uhr dreissig"},
    SpanCase{"9:05", "neun uhr fuenf"}, SpanCase{"1:00", "ein uhr"}, SpanCase{"0:00", "mitternacht"},
    SpanCase{"00:00", "mitternacht"}, SpanCase{"12:00", "mittag"}, SpanCase{"12:01", "zwoelf uhr eins"},
    SpanCase{"0:15", "null uhr fuenfzehn"}, SpanCase{"24:00", DECLINED}, SpanCase{"23:60", DECLINED},
    SpanCase{"14:30:15", DECLINED}, SpanCase{"14h30", DECLINED}, SpanCase{"14 Uhr", "vierzehn uhr"},
    SpanCase{"14 UHR 30", "vierzehn uhr dreissig"}, SpanCase{"0 Uhr", "mitternacht"}, SpanCase{"14Uhr", DECLINED},
    SpanCase{"14 Uhren", DECLINED}, SpanCase{"99999999999:00", DECLINED}));

// Both tables can use the prefix "German" because the full suite name also holds the fixture's
// name.
class GermanWrittenMoneyTable : public veve::testing::SpanTable {};

TEST_P(GermanWrittenMoneyTable, ReadsTheSpan) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }

// With both separators present the last one is the decimal point, so "$1,250.50" and "$1.000,50"
// both end in fifty cents. A lone comma is decimal even before three digits. Cents are padded or
// cut to two digits, never rounded: "1,5" gives 50, "1,999" gives 99.
INSTANTIATE_TEST_SUITE_P(German, GermanWrittenMoneyTable, ::testing::Values(
    SpanCase{"€1", "ein euro"}, SpanCase{"5€", "fuenf euro"}, SpanCase{"5 €", "fuenf euro"},
    SpanCase{"5 EUR", "fuenf euro"}, SpanCase{"€5", "fuenf euro"}, SpanCase{"5 eur", DECLINED},
    SpanCase{"5$", DECLINED}, SpanCase{"1,50 €", "ein euro und fuenfzig cent"},
    SpanCase{"1,5 €", "ein euro und fuenfzig cent"}, SpanCase{"$1,01", "ein dollar und ein cent"},
    SpanCase{"$0,01", "ein cent"}, SpanCase{"€0", "null euro"}, SpanCase{"£1", "ein pfund"},
    SpanCase{"£2,01", "zwei pfund und ein penny"}, SpanCase{"3,14 5 €", DECLINED}, SpanCase{"£0,01", "ein penny"},
    SpanCase{"$1,250.50", "eintausend zweihundertfuenfzig dollar und fuenfzig cent"}, SpanCase{"£0,05", "fuenf pence"},
    SpanCase{"¥100", "einhundert yen"}, SpanCase{"$1.000,50", "eintausend dollar und fuenfzig cent"},
    SpanCase{"$1,000", "ein dollar"}, SpanCase{"€5 millionen", "fuenf millionen euro"},
    // Full stops that group thousands are no decimal point.
    SpanCase{"5.000 €", "fuenftausend euro"}, SpanCase{"€1.000.000", "eine million euro"},
    SpanCase{"$1.5", "ein dollar und fuenfzig cent"},
    SpanCase{"$5 millionen", "fuenf millionen dollar"},
    SpanCase{"$2 tausend", "zwei tausend dollar"}, SpanCase{"€1,5 milliarden", "eins komma fuenf milliarden euro"},
    SpanCase{"$ 5", "fuenf dollar"}, SpanCase{"$abc", DECLINED}, SpanCase{"$", DECLINED},
    SpanCase{"€.", DECLINED}, SpanCase{"€ ,", DECLINED},
    SpanCase{"$1,999", "ein dollar und neunundneunzig cent"}, SpanCase{"$1000000000000000", DECLINED},
    // The amount in front of its sign holds only digits, blanks and separators.
    SpanCase{"12abc€", DECLINED}, SpanCase{"zahlte 12 €", DECLINED}, SpanCase{"5 millionen €", DECLINED}));

}  // namespace
}  // namespace veve::tn::de
