// Hindi written dates and clock times for speech.

#include "../en/SpanCase.h"

#include "tn/hi/date.h"
#include "tn/hi/time.h"

namespace veve::tn::hi {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;

// Shared by the rows that write this date in different shapes; the spoken order is day, month,
// year even when the month is written first.
constexpr const char* AUGUST_15_2024 = "pandrah agast do hazaar chaubees";

class HindiDateTable : public SpanTable {};
TEST_P(HindiDateTable, Speaks) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }
// Months are matched in full and in either case, so "2 MAY" speaks and "15 aug 2024" declines.
// Slashed and dashed dates put the day first. The day is checked against 31 and not against the
// month, so 31/02/2024 speaks while 32/01/2000 declines. A two-digit year is taken after a comma,
// as in "august 15, 24", but not without one. A decade needs a year ending in 0, no leading zero
// and a small s.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiDateTable, ::testing::Values(
    SpanCase{"1990s", "ek hazaar nau sau nabbe ka dashak"}, SpanCase{"2000s", "do hazaar ka dashak"},
    SpanCase{"1995s", DECLINED}, SpanCase{"0990s", DECLINED}, SpanCase{"1990S", DECLINED},
    SpanCase{"15 August 2024", AUGUST_15_2024}, SpanCase{"15th august 2024", AUGUST_15_2024},
    SpanCase{"1st January", "ek janvari"}, SpanCase{"15 august, 2024.", AUGUST_15_2024},
    SpanCase{"2 MAY", "do mai"}, SpanCase{"15 aug 2024", DECLINED}, SpanCase{"32 august", DECLINED},
    // Only the date's own words: a third word that is no year, or a fourth word, declines.
    SpanCase{"15 august 24", DECLINED}, SpanCase{"15 august 2024 ko", DECLINED},
    SpanCase{"August 15, 2024", AUGUST_15_2024}, SpanCase{"august 15 2024", AUGUST_15_2024},
    SpanCase{"august 15th", "pandrah agast"}, SpanCase{"may 5", "paanch mai"},
    SpanCase{"august 15, 24", "pandrah agast chaubees"}, SpanCase{"august 15 24", DECLINED},
    SpanCase{"august", DECLINED}, SpanCase{"august 15, 99999999999", DECLINED},
    // Only the date's own words: what follows the comma must be its year.
    SpanCase{"March 3, 2024 the team", DECLINED}, SpanCase{"august 15, abc", DECLINED}, SpanCase{"august 15,", DECLINED},
    SpanCase{"15/08/2024", AUGUST_15_2024}, SpanCase{"15-08-2024", AUGUST_15_2024},
    SpanCase{"1/1/2000", "ek janvari do hazaar"},
    SpanCase{"31/12/1999", "ikattees disambar ek hazaar nau sau ninyaanbe"},
    SpanCase{"31/02/2024", "ikattees farvari do hazaar chaubees"}, SpanCase{"1/1/0", "ek janvari shunya"},
    SpanCase{"15/8", DECLINED}, SpanCase{"15-08-2024-1", DECLINED}, SpanCase{"32/01/2000", DECLINED},
    SpanCase{"15/13/2000", DECLINED}, SpanCase{"2024-08-15", DECLINED}, SpanCase{"", DECLINED}));

class HindiTimeTable : public SpanTable {};
TEST_P(HindiTimeTable, Speaks) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }
// Hours run from 0 to 23 and minutes from 0 to 59. Minutes of zero give the short form, so 9:00 is
// "nau baje" but 09:05 is "nau baj kar paanch minat". Spoken-style input is more lenient: "5 baj
// kar 75 minat" drops the impossible minutes and keeps the hour, where 12:60 declines altogether.
// Minutes too long for a number, such as 99999999999, decline there too.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiTimeTable, ::testing::Values(
    SpanCase{"14:30", "chaudah baj kar tees minat"}, SpanCase{"9:00", "nau baje"},
    SpanCase{"09:05", "nau baj kar paanch minat"}, SpanCase{"0:00", "shunya baje"},
    SpanCase{"23:59", "teis baj kar unsath minat"}, SpanCase{"5 baje", "paanch baje"},
    SpanCase{"5 baj kar 30 minat", "paanch baj kar tees minat"},
    SpanCase{"5 BAJ KAR 30 MINUTE", "paanch baj kar tees minat"}, SpanCase{"5 baj kar 75 minat", "paanch baje"},
    SpanCase{"5 baj", "paanch baje"}, SpanCase{"5 baj kar", "paanch baje"}, SpanCase{"24:00", DECLINED},
    SpanCase{"12:60", DECLINED}, SpanCase{"14:30:15", DECLINED}, SpanCase{"2:30 pm", DECLINED},
    SpanCase{"25 baje", DECLINED}, SpanCase{"baje", DECLINED}, SpanCase{"5 baj kar 99999999999 minat", DECLINED},
    // Words after the clock words are no part of the time.
    SpanCase{"5 baje ghar", DECLINED}, SpanCase{"5 baj kar ghar", DECLINED}, SpanCase{"", DECLINED},
    SpanCase{"5 baje.", DECLINED}, SpanCase{"5 bajeghar", DECLINED},
    // The clock word after a time is the time's own, said once, romanised or in Devanagari.
    SpanCase{"5:00 बजे", "paanch baje"}, SpanCase{"5:30 बजे", "paanch baj kar tees minat"},
    SpanCase{"9:00 baje", "nau baje"}, SpanCase{"9:00 BAJE", "nau baje"}, SpanCase{"5 बजे", "paanch baje"},
    SpanCase{"25 बजे", DECLINED}, SpanCase{"बजे", DECLINED},
    SpanCase{"5:00 बजे घर", DECLINED}, SpanCase{"24:00 baje", DECLINED}));

// Calls the formatter directly, without a parsed span, on both sides of its one branch: minute 0
// and the first minute after it. The word minat is the same for one minute as for thirty.
TEST(HindiTime, FormatsTheFullHourAndTheMinutes) {
    EXPECT_EQ(time::format_time(7, 0), "saat baje");
    EXPECT_EQ(time::format_time(7, 1), "saat baj kar ek minat");
}

}  // namespace
}  // namespace veve::tn::hi
