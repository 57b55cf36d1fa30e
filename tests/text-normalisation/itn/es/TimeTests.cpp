// Spanish spoken clock times to their written form.

#include "../../en/SpanCase.h"

#include "itn/es/time.h"
#include "normalize.h"

#include <string>

namespace veve::itn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// The empty body only gives the clock-time rows a suite name of their own. Gtest ties the test
// body and the rows together through this class name, so a rename has to reach both macros below.
class SpanishSpokenTimeTable : public veve::testing::SpanTable {};

// The field spoken holds the expected written text, or DECLINED where parse must give no answer.
// The match is exact, so article, blanks and periods count.
TEST_P(SpanishSpokenTimeTable, WritesTheSpan) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }

// Minutes before the hour borrow from it: three less a quarter is 2:45, and zero less five wraps
// round to 23:55. Hour 1 takes "la", so "las una y cuarto" gives "la 1:15", while "la una menos
// diez" lands on hour 0 and switches to "las 0:50". A bare "las tres" is declined, but a part of
// the day lets it through as 3:00.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishSpokenTimeTable, ::testing::Values(
    SpanCase{"las tres y cuarto de la tarde", "las 3:15 p.m."}, SpanCase{"cuarto para las tres", "las 2:45"},
    SpanCase{"tres y media de la tarde", "3:30 p.m."}, SpanCase{"las tres menos cuarto", "las 2:45"},
    SpanCase{"la una menos diez", "las 0:50"}, SpanCase{"las tres y cuarto", "las 3:15"},
    SpanCase{"la una y media", "la 1:30"}, SpanCase{"las una y cuarto", "la 1:15"},
    SpanCase{"la dos y cuarto", "la 2:15"}, SpanCase{"las tres y cinco", "las 3:05"},
    SpanCase{"las tres y treinta y cinco", "las 3:35"}, SpanCase{"las tres con diez", "las 3:10"},
    SpanCase{"las tres diez", "las 3:10"}, SpanCase{"las tres y cero", "las 3"},
    SpanCase{"las tres y setenta", DECLINED}, SpanCase{"las tres", DECLINED},
    SpanCase{"las tres de la tarde", "las 3:00 p.m."}, SpanCase{"las ocho a eme", "las 8:00 a.m."},
    SpanCase{"las nueve pe eme", "las 9:00 p.m."}, SpanCase{"las siete de la mañana", "las 7:00 a.m."},
    SpanCase{"las tres de la tarde a eme", "las 3:00 a.m."}, SpanCase{"las tres y media de la tarde", "las 3:30 p.m."},
    SpanCase{"tres y cuarto de la tarde", DECLINED}, SpanCase{"las cero menos cinco", "las 23:55"},
    SpanCase{"cinco para las una", "las 0:55"}, SpanCase{"cero para las tres", "las 3:00"},
    SpanCase{"las tres y media u t c más dos", "las 3:30 UTC+2"},
    SpanCase{"las tres de la tarde u t c menos cinco", "las 3:00 p.m. UTC-5"},
    SpanCase{"las tres u t c menos cinco", DECLINED}, SpanCase{"Las Tres Y Cuarto", "las 3:15"},
    SpanCase{"tres y cuarto", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"la", DECLINED},
    SpanCase{"las", DECLINED}, SpanCase{"las foo y cuarto", DECLINED},
    // An hour above 23 is no hour word: the quarter and half forms give nothing, the joined forms
    // hand on to the bare words.
    SpanCase{"las tres cuarenta y cinco", "las 3:45"}, SpanCase{"las veinticinco y cuarto", DECLINED},
    SpanCase{"las veinticinco y media", DECLINED}, SpanCase{"las veinticinco y diez", DECLINED},
    SpanCase{"las veintitr\u00E9s y cincuenta y nueve", "las 23:59"},
    // Values beyond 64 bits are no values.
    SpanCase{"mil trillones para las tres", DECLINED}));

TEST(SpanishSpokenTime, HourAndMinuteWords) {
    EXPECT_EQ(time::parse_hour_word(" una "), 1);
    EXPECT_EQ(time::parse_hour_word("cero"), 0);
    EXPECT_EQ(time::parse_hour_word("veintitr\u00E9s"), 23);
    // Hours run from 0 to 23, so the first word past the end has no value.
    EXPECT_EQ(time::parse_hour_word("veinticuatro"), std::nullopt);
    // The quarter and the half are accepted as minute counts beside the plain number words.
    EXPECT_EQ(time::parse_minutes_before("un cuarto"), 15);
    EXPECT_EQ(time::parse_minutes_before("media"), 30);
    EXPECT_EQ(time::parse_minutes_before("diez"), 10);
    // Zero minutes vanish when neither suffix nor zone follows; the next call has both and must
    // write ":00".
    EXPECT_EQ(time::format_time("las", 3, 0, std::nullopt, std::nullopt), "las 3");
    EXPECT_EQ(time::format_time("las", 3, 0, std::string("p.m."), std::string("UTC+1")), "las 3:00 p.m. UTC+1");
}

TEST(SpanishSpokenTime, ThroughTheDispatch) {
    // Fails if the dispatcher does not reach the Spanish time reader or lets another class change
    // the span first.
    EXPECT_EQ(normalize_with_lang("las tres y cuarto", "es"), "las 3:15");
}

}  // namespace
}  // namespace veve::itn::es
