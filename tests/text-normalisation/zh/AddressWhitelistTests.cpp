// Chinese whitelist, electronic addresses and telephone numbers for speech.

#include "../en/SpanCase.h"

#include "tn/zh/electronic.h"
#include "tn/zh/telephone.h"
#include "tn/zh/whitelist.h"

#include <string>
#include <vector>

namespace veve::tn::zh {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;

// A row holding DECLINED expects the parser to refuse the span instead of returning some words, so
// each table fixes the limits of its class as well as its readings.
class ChineseWhitelistTable : public SpanTable {};
TEST_P(ChineseWhitelistTable, Speaks) { EXPECT_EQ(whitelist::parse(GetParam().span), GetParam().spoken); }
// Outer spaces are ignored, but the spelling and case must match a row exactly: " No. " is read,
// while "dr." and "Dr.," decline. A form without its full stop counts only where it is listed, as
// "Mrs" is and "Prof" is not.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseWhitelistTable, ::testing::Values(
    SpanCase{"Dr.", "boshi"}, SpanCase{"Mrs", "taitai"}, SpanCase{"Mrs.", "taitai"}, SpanCase{"Ltd.", "youxian gongsi"},
    SpanCase{"etc.", "deng deng"}, SpanCase{" No. ", "hao"}, SpanCase{"dr.", DECLINED}, SpanCase{"Dr.,", DECLINED},
    SpanCase{"Prof", DECLINED}));

// Fixes the row count, so adding or losing a term fails here even when no case above names it.
TEST(ChineseWhitelist, HasNineteenRows) { EXPECT_EQ(whitelist::WHITELIST->size(), 19U); }

class ChineseElectronicTable : public SpanTable {};
TEST_P(ChineseElectronicTable, Speaks) { EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken); }
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseElectronicTable, ::testing::Values(
    SpanCase{"ab.c@d.e1", "a b dian c at d dian e yi"}, SpanCase{"a+b@x.cn", "a b at x dian c n"},
    SpanCase{"www.Ab", "w w w dian a b"},
    SpanCase{"https://a-b/x_y~1", "h t t p s mao hao xie gang xie gang a gang b xie gang x xia hua xian y bo lang hao yi"},
    SpanCase{"HTTP://X.cn", "h t t p mao hao xie gang xie gang x dian c n"},
    SpanCase{"http://", "h t t p mao hao xie gang xie gang"}, SpanCase{"a@", DECLINED}, SpanCase{"a@b@c", DECLINED},
    SpanCase{"example.com", DECLINED}, SpanCase{"ftp://x.cn", DECLINED}, SpanCase{"", DECLINED}));

class ChineseTelephoneTable : public SpanTable {};
TEST_P(ChineseTelephoneTable, Speaks) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }
// Separators decide whether a span is a telephone number: "13812345678" alone declines, but
// "+86-13812345678" is read as two groups, with "jia" for the plus sign. Groups are joined by ", "
// so that speech pauses between them.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseTelephoneTable, ::testing::Values(
    SpanCase{"138-1234-5678", "yi san ba, yi er san si, wu liu qi ba"},
    SpanCase{"(010) 1234-5678", "ling yi ling, yi er san si, wu liu qi ba"},
    SpanCase{"+86 138 1234 5678", "jia ba liu, yi san ba, yi er san si, wu liu qi ba"},
    SpanCase{"+86-13812345678", "jia ba liu, yi san ba yi er san si wu liu qi ba"},
    SpanCase{"123-4567", "yi er san, si wu liu qi"}, SpanCase{"3.141592", DECLINED}, SpanCase{"91.123.45.67", "jiu yi, yi er san, si wu, liu qi"},
    SpanCase{"12-34", DECLINED}, SpanCase{"13812345678", DECLINED},
    SpanCase{"138/1234/5678", DECLINED}, SpanCase{"138-1234-5678 ext 9", DECLINED}));

// The "+" vanishes without ending its group, so "12+34-" yields "1234", and the closing hyphen
// adds no empty group. A domain does keep its empty label: "a..b" has two spaces between the two
// "dian".
TEST(ChineseTelephone, GroupsAtSeparators) {
    EXPECT_EQ(telephone::split_phone_groups("(010) 12+34-"), (std::vector<std::string>{"010", "1234"}));
    EXPECT_EQ(telephone::spell_digit_group("101"), "yi ling yi");
    EXPECT_EQ(electronic::spell_domain("a..b"), "a dian  dian b");
}

}  // namespace
}  // namespace veve::tn::zh
