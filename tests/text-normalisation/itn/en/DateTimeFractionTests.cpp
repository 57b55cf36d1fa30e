// Spoken dates, years, clock times and fractions.

#include "../../en/SpanCase.h"

#include "itn/en/date.h"
#include "itn/en/fraction.h"
#include "itn/en/time.h"

namespace veve::itn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks the readers that turn spoken dates, clock times and fractions into written form. Each of
// the three tables sends a whole span through one parser and compares the result with the row,
// with DECLINED for spans the parser must leave alone. Many of those refusals are number phrases
// that could mean something else, and a month, a day-time marker or a plural is often what tips
// them into a reading. Two further tests call the helpers for years, month names and time
// formatting directly.
class SpokenDateTable : public veve::testing::SpanTable {};

TEST_P(SpokenDateTable, WritesTheSpan) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }

// Years are read as two halves, so "twenty fifteen" is 20 and 15. "twenty twenty" alone declines,
// but after a month it is 2020, as in "January twenty twenty". Decades work the same way: "twenty
// one sixties" is 21 and 60s, giving 2160s. The month keeps the case it was said in, and a day
// outside the calendar, as in "may thirty two", refuses the whole span.
INSTANTIATE_TEST_SUITE_P(English, SpokenDateTable, ::testing::Values(
    SpanCase{"first quarter of twenty twenty four", "Q1 2024"}, SpanCase{"fourth quarter of nineteen ninety", "Q4 1990"},
    SpanCase{"five hundred b c", "500BC"}, SpanCase{"five hundred bc", "500BC"},
    SpanCase{"twelve fifteen a d", "1215AD"}, SpanCase{"forty four b c", "44BC"}, SpanCase{"nineteen eighty four a d", "1984AD"},
    SpanCase{"nineties", "90s"}, SpanCase{"nineteen nineties", "1990s"}, SpanCase{"twenty twenties", "2020s"},
    SpanCase{"twenty one sixties", "2160s"}, SpanCase{"cats nineties", DECLINED},
    SpanCase{"the first of january", "1 january"}, SpanCase{"the first of January twenty twenty", "1 January 2020"},
    SpanCase{"the twenty first of May", "21 May"}, SpanCase{"the first of cats", DECLINED},
    SpanCase{"January twenty twenty", "January 2020"}, SpanCase{"january fifth", "january 5"},
    SpanCase{"January twenty first twenty twenty", "January 21 2020"}, SpanCase{"may three", "may 3"},
    SpanCase{"may thirty two", DECLINED}, SpanCase{"june third two thousand and five", "june 3 2005"},
    SpanCase{"two thousand and five", "2005"}, SpanCase{"nineteen ninety", "1990"}, SpanCase{"twenty fifteen", "2015"},
    SpanCase{"twenty twenty", DECLINED}, SpanCase{"twenty two", DECLINED}, SpanCase{"nineteen eighty four", "1984"},
    SpanCase{"twenty twenty four", "2024"}, SpanCase{"nineteen oh five", "1905"}, SpanCase{"eleven hundred", DECLINED},
    SpanCase{"one thousand", "1000"}, SpanCase{"five", DECLINED}, SpanCase{"", DECLINED}));

// The year helper is looser than date::parse: it skips a repeated "and" and multiplies by a
// hundred, so "twenty one hundred" is 21 × 100 = 2100. A lone "five" is still no year, though
// "five hundred" is.
TEST(EnglishSpokenDate, ReadsYears) {
    EXPECT_EQ(date::parse_year_number("two thousand and and five"), 2005);
    EXPECT_EQ(date::parse_year_number("two thousand"), 2000);
    EXPECT_EQ(date::parse_year_number("one thousand and five"), 1005);
    EXPECT_EQ(date::parse_year_number("nineteen o five"), 1905);
    // A bad last word voids the whole year; the "nineteen" before it is not returned as a partial
    // result.
    EXPECT_EQ(date::parse_year_number("nineteen oh cats"), std::nullopt);
    EXPECT_EQ(date::parse_year_number("five"), std::nullopt);
    EXPECT_EQ(date::parse_year_number("five hundred"), 500);
    EXPECT_EQ(date::parse_year_number("twenty one hundred"), 2100);
    EXPECT_EQ(date::parse_year_number(""), std::nullopt);
    EXPECT_EQ(date::find_month("march"), "march");
    // Month lookup takes the full name in lower case only, so a caller has to lower "March" before
    // asking and keep the original spelling itself if it wants to write it.
    EXPECT_EQ(date::find_month("March"), std::nullopt);
    EXPECT_EQ(date::find_month("jan"), std::nullopt);
}

class SpokenTimeTable : public veve::testing::SpanTable {};

TEST_P(SpokenTimeTable, WritesTheSpan) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }

// "to" counts back from the hour: "ten to five" is 60 - 10 = 50 minutes in hour 4, and "quarter to
// one" wraps round to 12:45. "ten thirty" declines until "p m" follows, while "three thirty" reads
// alone. Likewise "call me at ten to five" needs the marker before it is rewritten, and the words
// in front are then kept. The marker is written in capitals when both its letters were, so "P m"
// gives "p.m.".
INSTANTIATE_TEST_SUITE_P(English, SpokenTimeTable, ::testing::Values(
    SpanCase{"quarter past five", "05:15"}, SpanCase{"half past ten p m", "10:30 p.m."}, SpanCase{"five o'clock", "05:00"},
    SpanCase{"five oclock", "05:00"}, SpanCase{"five P M", "05:00 P.M."}, SpanCase{"five P m", "05:00 p.m."},
    SpanCase{"nine thirty g m t", "09:30 gmt"}, SpanCase{"nine thirty pm EST", "09:30 p.m. EST"},
    SpanCase{"ten thirty", DECLINED}, SpanCase{"ten oh five", "10:05"}, SpanCase{"five", DECLINED},
    SpanCase{"ten past five", DECLINED}, SpanCase{"three thirty", "03:30"}, SpanCase{"ten thirty p m", "10:30 p.m."},
    SpanCase{"quarter to one", "12:45"}, SpanCase{"quarter to six", "05:45"}, SpanCase{"ten to five", "04:50"},
    SpanCase{"twenty five minutes to six", "05:35"}, SpanCase{"Call me at ten to five p m", "Call me at 04:50 p.m."},
    SpanCase{"call me at ten to five", DECLINED}, SpanCase{"five p m", "05:00 p.m."},
    SpanCase{"seven in the morning", "07:00 a.m."}, SpanCase{"eight in the evening", "08:00 p.m."},
    SpanCase{"three forty five", "03:45"}, SpanCase{"twelve fifteen a m", "12:15 a.m."},
    SpanCase{"seven AM", "07:00 A.M."}, SpanCase{"nine e s t", "09:00 est"}, SpanCase{"sixty to five", DECLINED},
    SpanCase{"three sixty", DECLINED}, SpanCase{"three oh twelve", DECLINED}, SpanCase{"", DECLINED}));

// Hour and minute are padded to two digits. The day-time marker and the zone follow in that order,
// one space before each, and a zone can come straight after the time, as in "10:00 est".
TEST(EnglishSpokenTime, FormatsHoursAndMinutes) {
    EXPECT_EQ(time::format_time(7, 5, "", ""), "07:05");
    EXPECT_EQ(time::format_time(12, 30, "p.m.", "GMT"), "12:30 p.m. GMT");
    EXPECT_EQ(time::format_time(10, 0, "", "est"), "10:00 est");
}

class SpokenFractionTable : public veve::testing::SpanTable {};

TEST_P(SpokenFractionTable, WritesTheSpan) { EXPECT_EQ(fraction::parse(GetParam().span), GetParam().spoken); }

// The last word is the denominator and what precedes it the numerator, so "twenty one thirtieths"
// is 21/30. Nothing is reduced: "two halves" stays 2/2. A numerator above one needs the plural, so
// "three quarter" declines. With "one", the singular reads for a half, a quarter and a third, but
// "one second", "one hundredth" and "one twenty first" decline, as they can also be a time, a rank
// or a date. A zero numerator declines too.
INSTANTIATE_TEST_SUITE_P(English, SpokenFractionTable, ::testing::Values(
    SpanCase{"three quarters", "3/4"}, SpanCase{"one quarter", "1/4"}, SpanCase{"one quarters", "1/4"},
    SpanCase{"three quarter", DECLINED}, SpanCase{"one half", "1/2"}, SpanCase{"two halves", "2/2"},
    SpanCase{"two half", DECLINED}, SpanCase{"two halfs", DECLINED}, SpanCase{"five hundredths", "5/100"},
    SpanCase{"one hundredths", "1/100"}, SpanCase{"one hundredth", DECLINED},
    SpanCase{"twenty one thirtieths", "21/30"}, SpanCase{"zero halves", DECLINED}, SpanCase{"thirds", DECLINED},
    SpanCase{"One Third", "1/3"}, SpanCase{"two thirds", "2/3"}, SpanCase{"three fourths", "3/4"},
    SpanCase{"one second", DECLINED}, SpanCase{"one twenty first", DECLINED},
    SpanCase{"seven millionths", "7/1000000"}, SpanCase{"cats thirds", DECLINED}, SpanCase{"", DECLINED}));

}  // namespace
}  // namespace veve::itn::en
