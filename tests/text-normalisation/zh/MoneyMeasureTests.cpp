// Chinese money and measures for speech.

#include "../en/SpanCase.h"

#include "tn/zh/measure.h"
#include "tn/zh/money.h"

namespace veve::tn::zh {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;

// The currency decides how the fraction is spoken, so the same digits give different words after ¥
// and after $.
class ChineseMoneyTable : public SpanTable {};
TEST_P(ChineseMoneyTable, Speaks) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }
// Yuan amounts split into units: "¥12.34" is 12 yuan, 3 jiao, 4 fen. Zero parts are left out,
// unless the whole amount is zero, which is "ling yuan". Other currencies read a decimal with two
// places, so "$1.5" is filled up to "wu ling" and "$5.00" loses its fraction. Digits past the
// second place are cut, not rounded: "$1.999" ends in "jiu jiu". A sign in front and 元 behind
// exclude each other, so "¥5元" declines.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseMoneyTable, ::testing::Values(
    SpanCase{"¥100", "yi bai yuan"}, SpanCase{"¥5.20", "wu yuan er jiao"}, SpanCase{"¥0.05", "wu fen"},
    SpanCase{"¥0.00", "ling yuan"}, SpanCase{"¥12.34", "shi er yuan san jiao si fen"},
    SpanCase{"¥1,234.56", "yi qian er bai san shi si yuan wu jiao liu fen"}, SpanCase{"¥1.234", "yi yuan er jiao san fen"},
    SpanCase{"$3", "san meiyuan"}, SpanCase{"$1.5", "yi dian wu ling meiyuan"}, SpanCase{"$5.05", "wu dian ling wu meiyuan"},
    SpanCase{"$5.00", "wu meiyuan"}, SpanCase{"$1.999", "yi dian jiu jiu meiyuan"}, SpanCase{"€2.50", "er dian wu ling ouyuan"},
    SpanCase{"£10", "shi yingbang"}, SpanCase{"¥1.5wan", "yi dian wu wan yuan"}, SpanCase{"¥5yi", "wu yi yuan"},
    SpanCase{"$2.5 yi", "er dian wu yi meiyuan"}, SpanCase{"¥1,000.5wan", DECLINED},
    SpanCase{"¥1.2.3wan", "yi bai er shi san yuan"}, SpanCase{"5元", "wu yuan"}, SpanCase{"5.5元", "wu yuan wu jiao"},
    SpanCase{"元", DECLINED}, SpanCase{"¥5元", DECLINED}, SpanCase{"5,000元", DECLINED}, SpanCase{"¥-5", DECLINED},
    SpanCase{"-¥5", DECLINED}, SpanCase{"5$", DECLINED}, SpanCase{"USD 5", DECLINED}, SpanCase{"¥", DECLINED},
    SpanCase{"¥.", "ling yuan"}, SpanCase{"$.", "ling meiyuan"}, SpanCase{"¥1.wan", DECLINED},
    SpanCase{"¥99999999999999999999", DECLINED}));

class ChineseMeasureTable : public SpanTable {};
TEST_P(ChineseMeasureTable, Speaks) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }
// The minus is said before "bai fen zhi", so "-3.5%" starts with "fu". A percentage needs digits
// on both sides of its point, whereas a unit accepts ".5 kg" and supplies "ling". The metre needs
// a space, so "5 m" is read and "5m" declines. Spaces may group thousands: "1 000 kg" is 1000, but
// in "2020 5 km" the 5 is no group of three and the span declines. Case matters in units: "kb" is
// unknown.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseMeasureTable, ::testing::Values(
    SpanCase{"50%", "bai fen zhi wu shi"}, SpanCase{"-3.5%", "fu bai fen zhi san dian wu"},
    SpanCase{"12.5 %", "bai fen zhi shi er dian wu"}, SpanCase{"0%", "bai fen zhi ling"}, SpanCase{".5%", DECLINED},
    SpanCase{"5.%", DECLINED}, SpanCase{"5 km", "wu gongli"}, SpanCase{"5km", "wu gongli"}, SpanCase{"5 m", "wu mi"},
    SpanCase{"5m", DECLINED}, SpanCase{"3mm", "san haomi"}, SpanCase{"2.5 km", "er dian wu gongli"},
    SpanCase{"-3 °C", "fu san sheshidu"}, SpanCase{"100°C", "yi bai sheshidu"}, SpanCase{"60 mph", "liu shi yingli mei xiaoshi"},
    SpanCase{"5 m/s", "wu mi mei miao"}, SpanCase{"1 kHz", "yi qianhezi"}, SpanCase{"5 min", "wu fenzhong"},
    SpanCase{".5 kg", "ling dian wu gongjin"}, SpanCase{"1,000 km", DECLINED}, SpanCase{"km", DECLINED},
    SpanCase{"abc5 km", DECLINED}, SpanCase{"我跑了 5 km", DECLINED}, SpanCase{"2020 5 km", DECLINED},
    SpanCase{"1 000 kg", "yi qian gongjin"}, SpanCase{"1 000.5 kg", "yi qian dian wu gongjin"}, SpanCase{"5. kg", DECLINED}, SpanCase{"5 L", "wu sheng"}, SpanCase{"5 kb", DECLINED}));

TEST(ChineseUnits, TableRows) {
    EXPECT_EQ(measure::UNITS->size(), 50U);
    EXPECT_EQ(measure::UNITS->at("L").name, measure::UNITS->at("l").name);
    EXPECT_EQ(measure::UNITS->at("s").name, measure::UNITS->at("sec").name);
    EXPECT_EQ(measure::UNITS->at("h").name, measure::UNITS->at("hr").name);
    EXPECT_EQ(measure::UNITS->at("\u2103").name, measure::UNITS->at("\u00B0C").name);
}

}  // namespace
}  // namespace veve::tn::zh
