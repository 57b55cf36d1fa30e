// Japanese dates and clock times for speech, with the day, hour and minute readings in full.

#include "../en/SpanCase.h"

#include "tn/ja/date.h"
#include "tn/ja/time.h"

#include <cstdint>
#include <string>

namespace veve::tn::ja {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;

// Checks the romaji readings of Japanese dates and times on two levels. The reading tables call
// day_to_romaji and format_time with bare numbers, to pin down the irregular words; the span
// tables call the two parse functions with written text and expect either the full reading or
// DECLINED. A span is read only if all of it belongs to the date or time, so many rows differ from
// an accepted one by a single extra character.
struct ReadingCase {
    uint32_t value;
    std::string reading;
};

class JapaneseDayReadings : public ::testing::TestWithParam<ReadingCase> {};
TEST_P(JapaneseDayReadings, ReadsTheDay) { EXPECT_EQ(date::day_to_romaji(GetParam().value), GetParam().reading); }
// Days 1 to 10, 14, 20 and 24 have readings of their own; the others shown are the number plus
// nichi. 14 and 24 put the tens before the reading of 4, giving juu yokka and ni juu yokka, but 17
// does not reuse nanoka and is juu nana nichi.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseDayReadings, ::testing::Values(
    ReadingCase{1, "tsuitachi"}, ReadingCase{2, "futsuka"}, ReadingCase{3, "mikka"}, ReadingCase{4, "yokka"},
    ReadingCase{5, "itsuka"}, ReadingCase{6, "muika"}, ReadingCase{7, "nanoka"}, ReadingCase{8, "youka"},
    ReadingCase{9, "kokonoka"}, ReadingCase{10, "tooka"}, ReadingCase{14, "juu yokka"}, ReadingCase{20, "hatsuka"},
    ReadingCase{24, "ni juu yokka"}, ReadingCase{11, "juu ichi nichi"}, ReadingCase{17, "juu nana nichi"},
    ReadingCase{31, "san juu ichi nichi"}));

class JapaneseHourReadings : public ::testing::TestWithParam<ReadingCase> {};
TEST_P(JapaneseHourReadings, ReadsTheHour) { EXPECT_EQ(time::format_time(GetParam().value, 0), GetParam().reading); }
// 4, 7 and 9 change to yo, shichi and ku, also as the last digit of 14, 17 and 19. The minute
// passed is 0, which is left unsaid, so hour 0 is just zero ji.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseHourReadings, ::testing::Values(
    ReadingCase{0, "zero ji"}, ReadingCase{4, "yo ji"}, ReadingCase{7, "shichi ji"}, ReadingCase{9, "ku ji"},
    ReadingCase{14, "juu yo ji"}, ReadingCase{17, "juu shichi ji"}, ReadingCase{19, "juu ku ji"},
    ReadingCase{1, "ichi ji"}, ReadingCase{12, "juu ni ji"}, ReadingCase{23, "ni juu san ji"}));

class JapaneseMinuteReadings : public ::testing::TestWithParam<ReadingCase> {};
TEST_P(JapaneseMinuteReadings, ReadsTheMinute) {
    // The hour is held at 1, so its fixed reading can be put in front and a row needs only the
    // minute part.
    EXPECT_EQ(time::format_time(1, GetParam().value), "ichi ji " + GetParam().reading);
}
// The last digit picks the ending: 1, 3, 4, 6 and 8 take pun with their own sound changes, while
// 2, 5, 7 and 9 take fun. Full tens turn juu into juppun, so 30 is san juppun but 33 is san juu
// sanpun. 60 is read as well: format_time does not stop at 59, and the limit shows in parse, which
// declines 12:60.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseMinuteReadings, ::testing::Values(
    ReadingCase{1, "ippun"}, ReadingCase{2, "ni fun"}, ReadingCase{3, "sanpun"}, ReadingCase{4, "yonpun"},
    ReadingCase{5, "go fun"}, ReadingCase{6, "roppun"}, ReadingCase{7, "nana fun"}, ReadingCase{8, "happun"},
    ReadingCase{9, "kyuu fun"}, ReadingCase{10, "juppun"}, ReadingCase{11, "juu ippun"}, ReadingCase{15, "juu go fun"},
    ReadingCase{20, "ni juppun"}, ReadingCase{30, "san juppun"}, ReadingCase{40, "yon juppun"},
    ReadingCase{50, "go juppun"}, ReadingCase{33, "san juu sanpun"}, ReadingCase{42, "yon juu ni fun"},
    ReadingCase{58, "go juu happun"}, ReadingCase{60, "roku juppun"}));

class JapaneseDateTable : public SpanTable {};
TEST_P(JapaneseDateTable, Speaks) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }
// Year, month and day are spoken in that order whatever the written order, so March 15, 2024
// starts with the year. Months 4, 7 and 9 are shi, shichi and ku. The day is checked against 31
// and not against the month: 2024/02/30 is read, March 32 is declined. Slashed dates need a
// four-digit year in front. A two-digit year is taken after a comma, as in May 5th, 99, but not in
// June 10 24. A decade has to end in 0, so 1995s is declined.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseDateTable, ::testing::Values(
    SpanCase{"1990s", "sen kyuu hyaku kyuu juu nen dai"}, SpanCase{"2000s", "ni sen nen dai"},
    SpanCase{"1995s", DECLINED}, SpanCase{"90s", DECLINED}, SpanCase{"0990s", DECLINED},
    // Only the date's own characters: what follows 日 is read on its own in a sentence.
    SpanCase{"2024年3月15日(金)", DECLINED}, SpanCase{"2024年3月15日に", DECLINED},
    SpanCase{"5年3月1日", "go nen san gatsu tsuitachi"},
    SpanCase{"2024年4月14日", "ni sen ni juu yon nen shi gatsu juu yokka"},
    SpanCase{"2024年9月20日", "ni sen ni juu yon nen ku gatsu hatsuka"},
    SpanCase{"2024年7月24日", "ni sen ni juu yon nen shichi gatsu ni juu yokka"},
    SpanCase{"2024年3月 15", "ni sen ni juu yon nen san gatsu juu go nichi"},
    SpanCase{"2024年3月", DECLINED}, SpanCase{"2024年", DECLINED}, SpanCase{"年3月1日", DECLINED},
    SpanCase{"2024年 3月1日", DECLINED}, SpanCase{"2024年3月 15日", DECLINED}, SpanCase{"2024年13月1日", DECLINED},
    SpanCase{"March 15, 2024", "ni sen ni juu yon nen san gatsu juu go nichi"},
    SpanCase{"january 1st 2024", "ni sen ni juu yon nen ichi gatsu tsuitachi"}, SpanCase{"JULY 4", "shichi gatsu yokka"},
    SpanCase{"May 5th, 99", "kyuu juu kyuu nen go gatsu itsuka"}, SpanCase{"March 5", "san gatsu itsuka"},
    SpanCase{"March 5, abc", DECLINED}, SpanCase{"March 5,", DECLINED}, SpanCase{"June 10 24", DECLINED}, SpanCase{"March", DECLINED},
    SpanCase{"Mar 5", DECLINED}, SpanCase{"March the 5th", DECLINED}, SpanCase{"March 32", DECLINED},
    SpanCase{"2024/03/05", "ni sen ni juu yon nen san gatsu itsuka"},
    SpanCase{"1999-12-31", "sen kyuu hyaku kyuu juu kyuu nen juu ni gatsu san juu ichi nichi"},
    SpanCase{"2024-01-15", "ni sen ni juu yon nen ichi gatsu juu go nichi"},
    SpanCase{"2024/02/30", "ni sen ni juu yon nen ni gatsu san juu nichi"}, SpanCase{"31/12/2024", DECLINED},
    SpanCase{"12/25", DECLINED}, SpanCase{"24/3/5", DECLINED}, SpanCase{"2024-1-15-3", DECLINED},
    SpanCase{"2024/1", DECLINED}, SpanCase{"2024年3月15日 です", DECLINED},
    // A month and its day without the year: the day keeps its own reading.
    SpanCase{"5月1日", "go gatsu tsuitachi"}, SpanCase{"12月24日", "juu ni gatsu ni juu yokka"},
    SpanCase{"4月20日", "shi gatsu hatsuka"}, SpanCase{"3月31日", "san gatsu san juu ichi nichi"},
    SpanCase{"13月1日", DECLINED}, SpanCase{"5月32日", DECLINED}, SpanCase{"5月1", DECLINED}, SpanCase{"5月日", DECLINED},
    SpanCase{"月1日", DECLINED}, SpanCase{"5月1日(金)", DECLINED}, SpanCase{"5月 1日", DECLINED}));

class JapaneseTimeTable : public SpanTable {};
TEST_P(JapaneseTimeTable, Speaks) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }
// Hours run to 23 and minutes to 59, so 24:00 and 12:60 are declined. A zero or absent minute is
// left unsaid: 12:00, 7時0分 and 7時分 give the hour alone. Spaces around the colon are accepted.
// After 時 and a space a bare 30 is read, but 30分 is declined, as are seconds, a sign, 半 and
// trailing words. One 時 may follow a colon time, with or without a space; a second one declines
// the span.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseTimeTable, ::testing::Values(
    SpanCase{"12:30", "juu ni ji san juppun"}, SpanCase{"9:05", "ku ji go fun"}, SpanCase{"0:00", "zero ji"},
    SpanCase{"23:59", "ni juu san ji go juu kyuu fun"}, SpanCase{"14:15", "juu yo ji juu go fun"},
    SpanCase{"17:45", "juu shichi ji yon juu go fun"}, SpanCase{"7時", "shichi ji"},
    SpanCase{"7時30分", "shichi ji san juppun"}, SpanCase{"19時20分", "juu ku ji ni juppun"},
    SpanCase{"4時4分", "yo ji yonpun"}, SpanCase{"10:10", "juu ji juppun"}, SpanCase{"6:33", "roku ji san juu sanpun"},
    SpanCase{"12 : 30", "juu ni ji san juppun"}, SpanCase{"12:00", "juu ni ji"}, SpanCase{"7時0分", "shichi ji"},
    SpanCase{"7時分", "shichi ji"}, SpanCase{"7時 30", "shichi ji san juppun"},
    SpanCase{"24:00", DECLINED}, SpanCase{"12:60", DECLINED}, SpanCase{"+1:30", DECLINED}, SpanCase{"7時半", DECLINED},
    SpanCase{"7時 30分", DECLINED}, SpanCase{"12:30:45", DECLINED}, SpanCase{"7時30分頃", DECLINED},
    SpanCase{"7時30分 に", DECLINED},
    // The hour's 時 after a colon time is the time's own, said once.
    SpanCase{"10:30時", "juu ji san juppun"}, SpanCase{"9:00 時", "ku ji"}, SpanCase{"9:00時に", DECLINED},
    SpanCase{"9:00時時", DECLINED}));

}  // namespace
}  // namespace veve::tn::ja
