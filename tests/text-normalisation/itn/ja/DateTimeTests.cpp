// Japanese dates and clock times to digits, each pass on its own.

#include "PassCase.h"

#include "itn/ja/date.h"
#include "itn/ja/time.h"

namespace veve::itn::ja {
namespace {

using veve::testing::PassCase;
using veve::testing::PassTable;

// Runs the date and time passes separately over Japanese texts and compares the full result. Years
// come out without commas, and a range with から is closed up to 〜 before 日 or 年代, while 三から五年 has
// only its second number written. 日 in a weekday or in 日本 has no number before it and stays.
class JapaneseDatePassTable : public PassTable {};
TEST_P(JapaneseDatePassTable, Rewrites) { EXPECT_EQ(date::process(GetParam().text), GetParam().written); }
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseDatePassTable, ::testing::Values(
    PassCase{"二千二十四年三月五日", "2024年3月5日"}, PassCase{"十二月二十五日", "12月25日"}, PassCase{"令和六年", "令和6年"},
    PassCase{"二〇二四年", "二〇二四年"}, PassCase{"三月五日月曜日", "3月5日月曜日"}, PassCase{"日曜日", "日曜日"},
    PassCase{"（日）", "（日）"}, PassCase{"(日)", "(日)"}, PassCase{"二十一世紀", "21世紀"}, PassCase{"九十年代", "90年代"},
    PassCase{"三から五日", "3〜5日"}, PassCase{"十から二十日まで", "10〜20日まで"}, PassCase{"八十から九十年代", "80〜90年代"},
    PassCase{"一月から三月", "1月から3月"}, PassCase{"三から五年", "三から5年"}, PassCase{"毎日", "毎日"},
    PassCase{"今日", "今日"}, PassCase{"日本", "日本"}, PassCase{"十日", "10日"}, PassCase{"五日間", "5日間"},
    PassCase{"一万年", "10000年"}, PassCase{"火曜日と水曜日", "火曜日と水曜日"}, PassCase{"", ""}));

class JapaneseTimePassTable : public PassTable {};
TEST_P(JapaneseTimePassTable, Rewrites) { EXPECT_EQ(time::process(GetParam().text), GetParam().written); }
// 十分 alone is ten minutes, but before の it may open a fraction, so 十分の時間 stays whole. 半 is kept as
// a word.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseTimePassTable, ::testing::Values(
    PassCase{"三時十五分", "3時15分"}, PassCase{"午後二時半", "午後2時半"}, PassCase{"三時間", "3時間"}, PassCase{"何時", "何時"},
    PassCase{"十分", "10分"}, PassCase{"十分の時間", "十分の時間"}, PassCase{"", ""}));

TEST(JapaneseDateSuffix, ConvertsBeforeEverySuffix) {
    // Both occurrences are converted in one call; a suffix with no number before it stays, as the
    // next line shows.
    EXPECT_EQ(date::process_suffix("二十一世紀と二十世紀", "世紀"), "21世紀と20世紀");
    EXPECT_EQ(date::process_suffix("世紀", "世紀"), "世紀");
}

}  // namespace
}  // namespace veve::itn::ja
