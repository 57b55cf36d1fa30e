// Japanese fractions, decimals and ordinals to digits, each pass on its own.

#include "PassCase.h"

#include "itn/ja/decimal.h"
#include "itn/ja/fraction.h"
#include "itn/ja/ordinal.h"

namespace veve::itn::ja {
namespace {

using veve::testing::PassCase;
using veve::testing::PassTable;

// Runs the fraction, decimal and ordinal passes separately and compares the full text each
// returns. All three write plain digits without commas, and all leave a positional numeral such as
// 二〇 alone where they expect a kanji number.
class JapaneseFractionPassTable : public PassTable {};
TEST_P(JapaneseFractionPassTable, Rewrites) { EXPECT_EQ(fraction::process(GetParam().text), GetParam().written); }
// The denominator is spoken first, so 百分の五 becomes 5/100. と or 荷 after a whole number makes a
// mixed one, and 分の without a numerator, as in 自分の, stays.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseFractionPassTable, ::testing::Values(
    PassCase{"三分の一", "1/3"}, PassCase{"十分の一", "1/10"}, PassCase{"百分の五", "5/100"}, PassCase{"千分の一", "1/1000"},
    PassCase{"二分の三", "3/2"}, PassCase{"一と二分の一", "1 1/2"}, PassCase{"五荷三分の一", "5 1/3"},
    PassCase{"マイナス三分の二", "-2/3"}, PassCase{"マイナス一と二分の一", "-1 1/2"}, PassCase{"自分の", "自分の"},
    PassCase{"十分の時間", "十分の時間"}, PassCase{"二〇分の一", "二〇分の一"},
    PassCase{"三分の一と四分の一", "1/3と1/4"}, PassCase{"約三分の一です", "約1/3です"}, PassCase{"", ""}));

class JapaneseDecimalPassTable : public PassTable {};
TEST_P(JapaneseDecimalPassTable, Rewrites) { EXPECT_EQ(decimal::process(GetParam().text), GetParam().written); }
// The whole part is one number, 千二百 giving 1200, while the digits after 点 are copied one by one,
// so 〇五 and 五〇 keep their zeros. 十 is no single digit, so 三点十 stays. A second 点 ends the number.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseDecimalPassTable, ::testing::Values(
    PassCase{"三点一四", "3.14"}, PassCase{"〇点五", "0.5"}, PassCase{"零点五", "0.5"}, PassCase{"マイナス二点五", "-2.5"},
    PassCase{"千二百点五", "1200.5"}, PassCase{"三点〇五", "3.05"}, PassCase{"一点五〇", "1.50"},
    PassCase{"三人で一点五", "三人で1.5"}, PassCase{"三点", "三点"}, PassCase{"三点十", "三点十"},
    PassCase{"百点満点", "百点満点"}, PassCase{"三点五点六", "3.5点六"}, PassCase{"マイナス", "マイナス"},
    PassCase{"約二点五と三点一", "約2.5と3.1"}, PassCase{"", ""}));

class JapaneseOrdinalPassTable : public PassTable {};
TEST_P(JapaneseOrdinalPassTable, Rewrites) { EXPECT_EQ(ordinal::process(GetParam().text), GetParam().written); }
// Either 第 before the number or 番目 after it is enough, but one of them without a number stays.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseOrdinalPassTable, ::testing::Values(
    PassCase{"第三回", "第3回"}, PassCase{"二番目", "2番目"}, PassCase{"第二十一番目", "第21番目"}, PassCase{"第一", "第1"},
    PassCase{"次第", "次第"}, PassCase{"第千", "第1000"}, PassCase{"第二〇", "第二〇"}, PassCase{"番目", "番目"},
    PassCase{"", ""}));

}  // namespace
}  // namespace veve::itn::ja
