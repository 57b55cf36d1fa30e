// Chinese number words for speech: the speller and the cardinal, ordinal and decimal classes.

#include "../en/SpanCase.h"

#include "tn/zh/cardinal.h"
#include "tn/zh/decimal.h"
#include "tn/zh/mod.h"
#include "tn/zh/ordinal.h"

#include <cstdint>
#include <limits>
#include <string>

namespace veve::tn::zh {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;
using veve::testing::WordsCase;
using veve::testing::WordsTable;

// These rows start from integers, so they test the speller without any parsing of text; the class
// tables further down depend on its words.
class ChineseSpellerTable : public WordsTable {};

TEST_P(ChineseSpellerTable, SpeaksTheValue) { EXPECT_EQ(number_to_words(GetParam().value), GetParam().words); }

// The value is cut into groups of four digits, each followed by its scale word. 105000092 is 1,
// 0500 and 0092: "yi yi", "ling wu bai wan", "ling jiu shi er". A group from 10 to 19 starts with
// a bare "shi", but after a hundred or thousand the one is said, as in 110, "yi bai yi shi".
// 100010000 has no "ling", as only zeros follow its "yi wan", while 100010001 has it twice.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseSpellerTable, ::testing::Values(
    WordsCase{0, "ling"}, WordsCase{-5, "fu wu"}, WordsCase{10, "shi"}, WordsCase{15, "shi wu"},
    WordsCase{20, "er shi"}, WordsCase{110, "yi bai yi shi"}, WordsCase{105, "yi bai ling wu"},
    WordsCase{1010, "yi qian ling yi shi"}, WordsCase{1005, "yi qian ling wu"}, WordsCase{200, "er bai"},
    WordsCase{2000, "er qian"}, WordsCase{20000, "er wan"}, WordsCase{10000, "yi wan"},
    WordsCase{10001, "yi wan ling yi"}, WordsCase{10010, "yi wan ling shi"}, WordsCase{10100, "yi wan ling yi bai"},
    WordsCase{11000, "yi wan yi qian"}, WordsCase{100000, "shi wan"}, WordsCase{100000000, "yi yi"},
    WordsCase{100000001, "yi yi ling yi"}, WordsCase{100010000, "yi yi yi wan"},
    WordsCase{1000000000005, "yi zhao ling wu"}, WordsCase{10000000000000000, "yi jing"},
    // A gap of zeros between two groups is read "ling" once: a group below 1000 that more groups
    // follow, a zero group, or both.
    WordsCase{100926423, "yi yi ling jiu shi er wan liu qian si bai er shi san"},
    WordsCase{100001234, "yi yi ling yi qian er bai san shi si"},
    WordsCase{105000092, "yi yi ling wu bai wan ling jiu shi er"},
    WordsCase{100010001, "yi yi ling yi wan ling yi"}, WordsCase{12000034, "yi qian er bai wan ling san shi si"},
    WordsCase{120003400, "yi yi er qian wan san qian si bai"}, WordsCase{1000010000, "shi yi yi wan"},
    WordsCase{std::numeric_limits<int64_t>::max(),
              "jiu bai er shi er jing san qian san bai qi shi er zhao ling san bai liu shi ba yi wu qian si bai qi "
              "shi qi wan wu qian ba bai ling qi"}));

TEST(ChineseSpeller, GroupsUnsignedRangeAndDigits) {
    // Both helpers return an empty string for zero, since a zero group adds no words to a longer
    // number. Only number_to_words turns zero into "ling".
    EXPECT_EQ(wan_group_to_words(0), "");
    EXPECT_EQ(unsigned_to_words(0), "");
    EXPECT_EQ(unsigned_to_words(std::numeric_limits<uint64_t>::max()),
              "yi qian ba bai si shi si jing liu qian qi bai si shi si zhao ling qi bai san shi qi yi ling jiu bai "
              "wu shi wu wan yi qian liu bai yi shi wu");
    // The lowest int64_t has no positive counterpart in its type, so negating it directly would
    // overflow. Its magnitude is one more than the largest value, hence the last word "ba" and not
    // "qi".
    EXPECT_EQ(number_to_words(std::numeric_limits<int64_t>::min()),
              "fu jiu bai er shi er jing san qian san bai qi shi er zhao ling san bai liu shi ba yi wu qian si bai qi "
              "shi qi wan wu qian ba bai ling ba");
    // Digits are named one at a time with no place values. Other characters are skipped without a
    // word, so a text without digits gives an empty string.
    EXPECT_EQ(spell_digits("2024"), "er ling er si");
    EXPECT_EQ(spell_digits("3-1"), "san yi");
    EXPECT_EQ(spell_digits("abc"), "");
}

class ChineseCardinalTable : public SpanTable {};
TEST_P(ChineseCardinalTable, Speaks) { EXPECT_EQ(cardinal::parse(GetParam().span), GetParam().spoken); }
// Separators are removed without a check of the group length, so "1,0,0,0" is 1000 and "1.2.3" is
// 123; here a full stop never starts a fraction. The sign is kept apart from the magnitude: "-0"
// still says "fu", and "-9223372036854775808" declines because its digits alone do not fit
// int64_t, although the speller can say that value.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseCardinalTable, ::testing::Values(
    SpanCase{" 1,234 ", "yi qian er bai san shi si"}, SpanCase{"-42", "fu si shi er"}, SpanCase{"1 000", "yi qian"},
    SpanCase{"1.000", "yi qian"}, SpanCase{"1,0,0,0", "yi qian"}, SpanCase{"1\u00A0000", "yi qian"},
    SpanCase{"007", "qi"}, SpanCase{"-0", "fu ling"}, SpanCase{"1.2.3", "yi bai er shi san"},
    SpanCase{"+42", DECLINED}, SpanCase{"1e5", DECLINED}, SpanCase{"12a", DECLINED}, SpanCase{"-", DECLINED},
    SpanCase{"9223372036854775808", DECLINED}, SpanCase{"-9223372036854775808", DECLINED}, SpanCase{"", DECLINED}));

class ChineseOrdinalTable : public SpanTable {};
TEST_P(ChineseOrdinalTable, Speaks) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }
// The English ending need not suit the number, so "2th" and "11st" are read, but it must be lower
// case and touch the digits. After 第 a space is allowed. The number must be above zero, and
// nothing may follow it.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseOrdinalTable, ::testing::Values(
    SpanCase{"第1", "di yi"}, SpanCase{"第 12", "di shi er"}, SpanCase{"3rd", "di san"},
    SpanCase{"21st", "di er shi yi"}, SpanCase{"2th", "di er"}, SpanCase{"11st", "di shi yi"},
    SpanCase{"第0", DECLINED}, SpanCase{"0th", DECLINED}, SpanCase{"第", DECLINED}, SpanCase{"st", DECLINED},
    SpanCase{"第-1", DECLINED}, SpanCase{"1 st", DECLINED}, SpanCase{"第3名", DECLINED}, SpanCase{"1ST", DECLINED}));

class ChineseDecimalTable : public SpanTable {};
TEST_P(ChineseDecimalTable, Speaks) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }
// Digits after the point are spelled singly and closing zeros are kept, so "1.50" is "yi dian wu
// ling". A missing whole part is said as "ling". The sign must survive a whole part of zero:
// "-0.05" starts with "fu ling". The scale words "wan" and "yi" may follow with or without a
// space, but cannot stand alone.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseDecimalTable, ::testing::Values(
    SpanCase{"3.14", "san dian yi si"}, SpanCase{"0.5", "ling dian wu"}, SpanCase{".5", "ling dian wu"},
    SpanCase{"-0.05", "fu ling dian ling wu"}, SpanCase{"-.5", "fu ling dian wu"}, SpanCase{"1.50", "yi dian wu ling"},
    SpanCase{"2.5wan", "er dian wu wan"}, SpanCase{"1.2 yi", "yi dian er yi"}, SpanCase{"3.14 wan", "san dian yi si wan"},
    SpanCase{"12.30", "shi er dian san ling"}, SpanCase{"1.", DECLINED}, SpanCase{".", DECLINED},
    SpanCase{"yi", DECLINED}, SpanCase{"1,000.5", DECLINED}, SpanCase{"+1.5", DECLINED}, SpanCase{"1.2.3", DECLINED}));

}  // namespace
}  // namespace veve::tn::zh
