// Chinese dates and clock times for speech.

#include "../en/SpanCase.h"

#include "tn/zh/date.h"
#include "tn/zh/time.h"

namespace veve::tn::zh {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;

// Spans go straight to the parser with nothing trimmed or split beforehand, so each row shows what
// one call accepts by itself.
class ChineseDateTable : public SpanTable {};
TEST_P(ChineseDateTable, Speaks) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }
// The year is spelled digit by digit and the month and day are read as numbers: 2024 is "er ling
// er si", 15 is "shi wu". In digit dates a four-digit first part is the year; otherwise the day
// comes first, so "1/2/24" is 1 February and "3/15/2024" declines because 15 would be the month. A
// short year gets no century: "24" is "er si nian". A decade must end in 0, so "1995s" declines. A
// missing 日 after the day is still spoken as "ri".
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseDateTable, ::testing::Values(
    SpanCase{"1990s", "yi jiu jiu ling nian dai"}, SpanCase{"2000s", "er ling ling ling nian dai"},
    SpanCase{"1995s", DECLINED}, SpanCase{"0990s", DECLINED}, SpanCase{"1990S", DECLINED},
    SpanCase{"2024年", "er ling er si nian"}, SpanCase{"2024年5月", "er ling er si nian wu yue"},
    SpanCase{"2024年5月1日", "er ling er si nian wu yue yi ri"}, SpanCase{"5月1号", "wu yue yi ri"},
    SpanCase{"2024年5月15", "er ling er si nian wu yue shi wu ri"},
    SpanCase{"1日", DECLINED}, SpanCase{"2024年13月", DECLINED},
    SpanCase{"2024年5月32日", DECLINED}, SpanCase{"二〇二四年五月", DECLINED}, SpanCase{"5月2024年", DECLINED},
    // Only the date's own characters: a part that is not its number, or anything after the day,
    // declines, and in a sentence those characters are read on their own.
    SpanCase{"5月1日星期三", DECLINED}, SpanCase{"2024年5月99", DECLINED}, SpanCase{"2024年五月", DECLINED},
    SpanCase{"2024 年 5 月 1 日", DECLINED}, SpanCase{"年5月", DECLINED}, SpanCase{"2024年3月3日团队", DECLINED},
    SpanCase{"2024年99999999999月", DECLINED},
    SpanCase{"January 15, 2024", "er ling er si nian yi yue shi wu ri"}, SpanCase{"january 15", "yi yue shi wu ri"},
    SpanCase{"January 15 2024", "er ling er si nian yi yue shi wu ri"}, SpanCase{"May 1st 2024", "er ling er si nian wu yue yi ri"},
    SpanCase{"March 3rd", "san yue san ri"}, SpanCase{"December 25, 2024.", "er ling er si nian shi er yue er shi wu ri"},
    SpanCase{"January", DECLINED}, SpanCase{"January, ", DECLINED}, SpanCase{"January 15, abc", DECLINED},
    SpanCase{"January 15,", DECLINED}, SpanCase{"January 32", DECLINED}, SpanCase{"Jan 15", DECLINED},
    SpanCase{"2024-03-15", "er ling er si nian san yue shi wu ri"}, SpanCase{"2024/3/15", "er ling er si nian san yue shi wu ri"},
    SpanCase{"15/3/2024", "er ling er si nian san yue shi wu ri"}, SpanCase{"1-2-3", "san nian er yue yi ri"},
    SpanCase{"1/2/24", "er si nian er yue yi ri"}, SpanCase{"3/15/2024", DECLINED}, SpanCase{"2024-3-15-", DECLINED},
    SpanCase{"010-1234-5678", DECLINED}, SpanCase{"", DECLINED}));

// Both the marker forms with 时 or 点 and the colon form go through this one parser, and they must
// give the same words for the same time.
class ChineseTimeTable : public SpanTable {};
TEST_P(ChineseTimeTable, Speaks) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }
// A full hour ends in "zheng", and minutes from 1 to 9 take "ling" first: "9:05" is "jiu dian ling
// wu fen". Hours run from 0 to 23 and minutes from 0 to 59, so "24:00" and "12:60" decline. A
// missing 分 is supplied, as in "3时15", but a wrong closing marker, as in "3时5点", declines the
// whole span. Seconds and "PM" are not taken in.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseTimeTable, ::testing::Values(
    SpanCase{"3时", "san dian zheng"}, SpanCase{"3时15分", "san dian shi wu fen"}, SpanCase{"3点15分", "san dian shi wu fen"},
    SpanCase{"8点", "ba dian zheng"}, SpanCase{"03时05分", "san dian ling wu fen"}, SpanCase{"3时15", "san dian shi wu fen"},
    SpanCase{"0:00", "ling dian zheng"}, SpanCase{"23时59分", "er shi san dian wu shi jiu fen"},
    SpanCase{"14:30", "shi si dian san shi fen"}, SpanCase{"9:05", "jiu dian ling wu fen"}, SpanCase{"24时", DECLINED},
    SpanCase{"3时60分", DECLINED}, SpanCase{"3 时 15 分", DECLINED}, SpanCase{"3点半", DECLINED}, SpanCase{"3时5点", DECLINED},
    SpanCase{"24:00", DECLINED}, SpanCase{"12:60", DECLINED}, SpanCase{"12:30:45", DECLINED}, SpanCase{"12:30 PM", DECLINED},
    // The hour's marker after a colon time is the time's own, said once.
    SpanCase{"9:00点", "jiu dian zheng"}, SpanCase{"14:30点", "shi si dian san shi fen"},
    SpanCase{"9:05 点", "jiu dian ling wu fen"}, SpanCase{"9:00时", "jiu dian zheng"}, SpanCase{"24:00点", DECLINED},
    SpanCase{"9:00点点", DECLINED}, SpanCase{"9:00点开", DECLINED}));

}  // namespace
}  // namespace veve::tn::zh
