// The Chinese spoken-to-written passes one by one, and the whole chain through the C interface.

#include "itn/zh/date.h"
#include "itn/zh/decimal.h"
#include "itn/zh/fraction.h"
#include "itn/zh/money.h"
#include "itn/zh/ordinal.h"
#include "itn/zh/time.h"
#include "itn/zh/whitelist.h"
#include "itn/zh/word.h"
#include "veve.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace veve::itn::zh {
namespace {

struct PassCase {
    std::string text;
    std::string written;
};

// GoogleTest finds this printer through the argument's namespace, so it must stay beside PassCase.
// Failed rows then show their text instead of the bytes of the struct.
void PrintTo(const PassCase& c, std::ostream* out) { *out << c.text << " -> " << c.written; }

using PassFunction = std::function<std::string(std::string_view)>;

// The currency name after the number turns into a sign before it, so the pass has to find where
// the amount starts by looking back from the name.
class ChineseMoneyPass : public ::testing::TestWithParam<PassCase> {};
TEST_P(ChineseMoneyPass, Rewrites) { EXPECT_EQ(money::process(GetParam().text), GetParam().written); }
// The name must directly follow a numeral run, which leaves 公元, 元旦 and 一百港元 alone. A run that
// closes on 万 keeps it, but 亿 without a decimal point is written out: 三万元 is "¥3万", 一亿元 is
// "¥100000000". With a decimal point, a scale after the fraction stays, as in "¥3.5万", while one
// before the point is expanded: 一万点五元 is "¥10000.5". An amount that cannot be read keeps its
// characters and still gets the sign.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseMoneyPass, ::testing::Values(
    PassCase{"三百元", "¥300"}, PassCase{"我有三百元钱", "我有¥300钱"}, PassCase{"一百美元", "US$100"},
    PassCase{"五十欧元", "€50"}, PassCase{"三英镑", "£3"}, PassCase{"五韩元", "₩5"}, PassCase{"一百印度卢布", "₹100"},
    PassCase{"一万日元", "JPY¥1万"}, PassCase{"三百元和五十美元", "¥300和US$50"}, PassCase{"五元五元", "¥5¥5"},
    PassCase{"第三百元", "第¥300"}, PassCase{"两千万元", "¥2000万"}, PassCase{"三万元", "¥3万"}, PassCase{"万元", "¥1万"},
    PassCase{"五万零元", "¥5万"}, PassCase{"五万零五元", "¥50005"}, PassCase{"三万三元", "¥30003"},
    PassCase{"一亿元", "¥100000000"}, PassCase{"五万亿元", "¥5000000000000"}, PassCase{"一亿五千万元", "¥150000000"},
    PassCase{"两万五千元", "¥25000"}, PassCase{"三点五元", "¥3.5"}, PassCase{"三點五元", "¥3.5"},
    PassCase{"零点五元", "¥0.5"}, PassCase{"十点零五元", "¥10.05"}, PassCase{"三点零元", "¥3.0"},
    PassCase{"一万点五元", "¥10000.5"}, PassCase{"三点五万元", "¥3.5万"}, PassCase{"三点五萬元", "¥3.5萬"},
    PassCase{"十二点五万美元", "US$12.5万"}, PassCase{"三点五万亿元", "¥3.5万亿"}, PassCase{"三点一五万元", "¥3.15万"},
    PassCase{"三点五十元", "¥3.5"}, PassCase{"三点五点六元", "¥3.56"}, PassCase{"三点〇五元", "¥3.05"},
    PassCase{"三点两元", "¥3.2"}, PassCase{"一二三元", "¥一二三"}, PassCase{"点五元", "¥点五"}, PassCase{"三点元", "¥三点"},
    PassCase{"三点万元", "¥三点万"}, PassCase{"公元二零二四年", "公元二零二四年"}, PassCase{"纪元", "纪元"},
    PassCase{"公元前五百元", "公元前¥500"}, PassCase{"元", "元"}, PassCase{"美元", "美元"}, PassCase{"元旦", "元旦"},
    PassCase{"300元", "300元"}, PassCase{"三百多元", "三百多元"}, PassCase{"一百港元", "一百港元"},
    PassCase{"三元五角", "¥3五角"}, PassCase{"三块五", "三块五"}));

class ChineseFractionPass : public ::testing::TestWithParam<PassCase> {};
TEST_P(ChineseFractionPass, Rewrites) { EXPECT_EQ(fraction::process(GetParam().text), GetParam().written); }
// Chinese names the denominator first, so the two numbers swap places: 三分之一 is "1/3". Nothing is
// reduced, and a zero denominator is written as it stands. Only a bare 百 gives a percentage; 一百分之三
// is "3/100". A percentage takes a decimal, so 百分之零点五 is "0.5%", but 十分之三点五 stops after the 3. The
// whole number before 又 is rewritten only if it can be read.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseFractionPass, ::testing::Values(
    PassCase{"三分之一", "1/3"}, PassCase{"他得了三分之二的票", "他得了2/3的票"}, PassCase{"四分之三个", "3/4个"},
    PassCase{"二分之一加三分之二", "1/2加2/3"}, PassCase{"千分之五", "5/1000"}, PassCase{"一百分之三", "3/100"},
    PassCase{"三分之一百", "100/3"}, PassCase{"百分之五十", "50%"}, PassCase{"零分之零", "0/0"},
    PassCase{"三又四分之一", "3又1/4"}, PassCase{"两又二分之一", "2又1/2"},
    PassCase{"五又三分之一又四分之一", "5又1/3又1/4"}, PassCase{"又三分之一", "又1/3"},
    PassCase{"一二又三分之一", "一二又1/3"}, PassCase{"分之一", "分之一"}, PassCase{"三分之", "三分之"},
    PassCase{"三又分之一", "三又分之一"}, PassCase{"一二分之一", "一二分之一"}, PassCase{"三分之一二", "三分之一二"},
    PassCase{"十分之三点五", "3/10点五"}, PassCase{"百分之零点五", "0.5%"}, PassCase{"三点五分之一", "三点1/5"}));

// This pass also claims the text 三点五, which the clock pass further down leaves untouched, so the
// two must keep agreeing on who takes it.
class ChineseDecimalPass : public ::testing::TestWithParam<PassCase> {};
TEST_P(ChineseDecimalPass, Rewrites) { EXPECT_EQ(decimal::process(GetParam().text), GetParam().written); }
// The whole part is read by value and gets commas, while the fraction is copied digit by digit:
// 一万点五 is "10,000.5". A scale or unit after the fraction stays as a character. 负 becomes a minus
// only when it directly touches a decimal, so 负责, 负三 and 负 with a space after it keep it, and of
// two in a row only the nearer one changes. Without a digit on each side of 点 nothing happens.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseDecimalPass, ::testing::Values(
    PassCase{"三点五", "3.5"}, PassCase{"三點五", "3.5"}, PassCase{"零点零零五", "0.005"}, PassCase{"十点零五", "10.05"},
    PassCase{"三点〇五", "3.05"}, PassCase{"一百二十三点四五六", "123.456"}, PassCase{"一万点五", "10,000.5"},
    PassCase{"两千万点五", "20,000,000.5"}, PassCase{"一亿零一点二", "100,000,001.2"},
    PassCase{"一点二三四五六七八九", "1.23456789"}, PassCase{"三点五亿", "3.5亿"}, PassCase{"三点五万亿", "3.5万亿"},
    PassCase{"三点五百", "3.5百"}, PassCase{"负三点五", "-3.5"}, PassCase{"負三点五", "-3.5"}, PassCase{"负零点五", "-0.5"},
    PassCase{"负十点五", "-10.5"}, PassCase{"负负三点五", "负-3.5"}, PassCase{"零下负三点五度", "零下-3.5度"},
    PassCase{"负 三点五", "负 3.5"}, PassCase{"负责", "负责"}, PassCase{"负三", "负三"}, PassCase{"点五", "点五"},
    PassCase{"點五", "點五"}, PassCase{"三点", "三点"}, PassCase{"十一点半", "十一点半"}, PassCase{"三点五点六", "3.5点六"},
    PassCase{"二〇点五", "二0.5"}, PassCase{"一个苹果三点五", "一个苹果3.5"}, PassCase{"一点钟三点五", "一点钟3.5"}));

class ChineseOrdinalPass : public ::testing::TestWithParam<PassCase> {};
TEST_P(ChineseOrdinalPass, Rewrites) { EXPECT_EQ(ordinal::process(GetParam().text), GetParam().written); }
// 第 stays and the number is written without commas: 第一千二百名 is "第1200名". Only the 第 next to the run
// counts, so 第第二 changes once. Plain digit strings such as 一二三, and numbers the ordinal writer
// refuses, such as 一万亿, leave the text as it was.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseOrdinalPass, ::testing::Values(
    PassCase{"第一", "第1"}, PassCase{"第一千二百名", "第1200名"}, PassCase{"第二十一届", "第21届"}, PassCase{"第两百", "第200"},
    PassCase{"第三万", "第3万"}, PassCase{"第十亿", "第10亿"}, PassCase{"第五万零", "第5万"},
    PassCase{"第一亿零五", "第100000005"}, PassCase{"第一万零一", "第10001"}, PassCase{"第万", "第1万"},
    PassCase{"第第二", "第第2"}, PassCase{"第", "第"}, PassCase{"第一二三", "第一二三"}, PassCase{"第一万亿", "第一万亿"}));

// The same 点 can mark an hour or a decimal point, and what follows it decides whether this pass
// acts.
class ChineseTimePass : public ::testing::TestWithParam<PassCase> {};
TEST_P(ChineseTimePass, Rewrites) { EXPECT_EQ(time::process(GetParam().text), GetParam().written); }
// 分 is needed for the colon form, which fills each part to two digits: 三点十五分三秒 is "03:15:03".
// Without 分 only the hour changes, and a plain digit after 点 stops even that, because 三点五 or 三点二十
// may be a decimal; 三点十五 starts with 十 and does become "3点十五". Values are not checked against a
// clock, so 二十五点 is "25点" and sixty minutes give "03:60". A count before 分钟 or 秒钟 is a duration
// and keeps its unit.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseTimePass, ::testing::Values(
    PassCase{"三点", "3点"}, PassCase{"两点", "2点"}, PassCase{"零点", "0点"}, PassCase{"一千点", "1000点"},
    PassCase{"三点半", "3点半"}, PassCase{"三点半钟", "3点半钟"}, PassCase{"三点钟", "3点钟"}, PassCase{"三点,", "3点,"},
    PassCase{"下午三点", "下午3点"}, PassCase{"上午十点半", "上午10点半"}, PassCase{"三點", "3点"}, PassCase{"三點半", "3点半"},
    PassCase{"三点十五分", "03:15"}, PassCase{"十点零五分", "10:05"}, PassCase{"三点零零五分", "03:05"},
    PassCase{"两点零分", "02:00"}, PassCase{"两点零零分", "02:00"}, PassCase{"十二点三十分", "12:30"},
    PassCase{"三點十五分", "03:15"}, PassCase{"三点十五分三十秒", "03:15:30"}, PassCase{"三点十五分三秒", "03:15:03"},
    PassCase{"五点零分零秒", "05:00:00"}, PassCase{"二十三点五十九分五十九秒", "23:59:59"},
    PassCase{"三点十五分三", "03:15三"}, PassCase{"三点一刻", "3点1刻"}, PassCase{"三点三刻", "3点3刻"},
    PassCase{"三点一刻钟", "3点1刻钟"}, PassCase{"三点十五", "3点十五"}, PassCase{"三点十人", "3点十人"},
    PassCase{"三点十五秒", "3点十五秒"}, PassCase{"三点五", "三点五"}, PassCase{"三点零五", "三点零五"},
    PassCase{"三点二十", "三点二十"}, PassCase{"点", "点"}, PassCase{"点半", "点半"}, PassCase{"半点", "半点"},
    PassCase{"一二点", "一二点"}, PassCase{"一二点十分", "一二点十分"}, PassCase{"二十五点", "25点"},
    PassCase{"三点六十分", "03:60"}, PassCase{"十五分钟", "15分钟"}, PassCase{"一百分钟", "100分钟"},
    PassCase{"三十秒钟", "30秒钟"}, PassCase{"十分钟三十秒钟", "10分钟30秒钟"}, PassCase{"五分", "五分"},
    PassCase{"几分钟", "几分钟"}, PassCase{"分钟", "分钟"}, PassCase{"一二分钟", "一二分钟"},
    PassCase{"三点十五分钟", "03:15钟"}));

class ChineseDatePass : public ::testing::TestWithParam<PassCase> {};
TEST_P(ChineseDatePass, Rewrites) { EXPECT_EQ(date::process(GetParam().text), GetParam().written); }
// A year is copied digit by digit, so 二零二四年 is "2024年". Round spans such as 两千年 and 二十年 stay in
// characters, but 两千零二十四年 is read by value. Months and days are read by value with no calendar
// check: 十三月 becomes "13月". 号 is not handled here, so 一号 remains for a later pass. 纪元 is replaced
// by 公元 wherever it stands, even in 新纪元.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseDatePass, ::testing::Values(
    PassCase{"二零二四年", "2024年"}, PassCase{"二〇〇八年十二月三十一日", "2008年12月31日"},
    PassCase{"一九九八年到二零零二年", "1998年到2002年"}, PassCase{"二〇二四年五月", "2024年5月"},
    PassCase{"三月五日", "3月5日"}, PassCase{"二十一日", "21日"}, PassCase{"十三月", "13月"},
    PassCase{"纪元前五百年", "公元前五百年"}, PassCase{"纪元五百年", "公元五百年"}, PassCase{"新纪元", "新公元"},
    PassCase{"公元二零二四年", "公元2024年"}, PassCase{"零年", "0年"}, PassCase{"一年", "1年"}, PassCase{"万年", "万年"},
    PassCase{"今年", "今年"}, PassCase{"两千年", "两千年"}, PassCase{"二十年", "二十年"}, PassCase{"一二月", "一二月"},
    PassCase{"二零二四年一月一号", "2024年1月一号"}, PassCase{"两千零二十四年", "2024年"}));

// Some terms contain others: 脱氧核糖核酸 ends in 核糖核酸, so replacing the shorter one first would leave
// 脱氧RNA. Text around a term is kept, and neighbouring terms are each replaced.
TEST(ChineseWhitelistPass, LongestTermFirst) {
    EXPECT_EQ(whitelist::process("人力资源部"), "HR部");
    EXPECT_EQ(whitelist::process("博士后"), "PhD后");
    EXPECT_EQ(whitelist::process("刷卡机"), "POS机");
    EXPECT_EQ(whitelist::process("脱氧核糖核酸和核糖核酸"), "DNA和RNA");
    EXPECT_EQ(whitelist::process("研究生管理专业入学考试和美国研究生入学考试"), "GMAT和GRE");
    EXPECT_EQ(whitelist::process("全球定位系统全球定位系统"), "GPSGPS");
    EXPECT_EQ(whitelist::process(""), "");
    EXPECT_EQ(word::process("三点五"), "三点五");
}

class ChineseChain : public ::testing::TestWithParam<PassCase> {};

TEST_P(ChineseChain, RunsThePassesInOrder) {
    char* written = veve_normalize_sentence_lang(GetParam().text.c_str(), "zh");
    // This check stops the test before a null pointer could reach the std::string constructor
    // below.
    ASSERT_NE(written, nullptr);
    // A mismatch here does not end the test, so the buffer is still released on the next line.
    EXPECT_EQ(std::string(written), GetParam().written);
    // The caller owns the returned text and must give it back through the library's own function.
    veve_free_string(written);
}

// These rows depend on the order of the passes. Money must take 三点五万元 before the decimal pass
// consumes its number, and the whitelist must see 统一资源定位符 before the cardinal pass turns 一 into 1.
// The chain also does more than the passes alone: it trims outer spaces, keeps 一样, which the
// cardinal pass by itself would change, and leaves a numeral that touches written digits, as in
// "3十" and "03:15三".
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseChain, ::testing::Values(
    PassCase{"三点五", "3.5"}, PassCase{"三点十五分", "03:15"}, PassCase{"三点五万元", "¥3.5万"},
    PassCase{"一二三元", "¥一二三"}, PassCase{"公元二零二四年", "公元2024年"},
    PassCase{"脱氧核糖核酸和核糖核酸", "DNA和RNA"}, PassCase{"统一资源定位符", "URL"}, PassCase{"发光二极管", "LED"},
    PassCase{" 两千年 ", "2,000年"}, PassCase{"二零二四年一月一号", "2024年1月1号"},
    PassCase{"两千零二十四年", "2024年"}, PassCase{"一样", "一样"}, PassCase{"新纪元", "新公元"},
    PassCase{"三十分之一", "1/30"}, PassCase{"第二十一届", "第21届"}, PassCase{"一万点五", "10,000.5"},
    PassCase{"3十", "3十"}, PassCase{"03:15三", "03:15三"}, PassCase{"下午三点半开会", "下午3点半开会"}));

}  // namespace
}  // namespace veve::itn::zh
