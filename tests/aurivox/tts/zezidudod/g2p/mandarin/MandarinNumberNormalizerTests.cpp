/*
 * Checks how digits in Chinese text become number words, first through normalize on whole strings,
 * then through the helpers cardinal, decimal, intToHanzi, digitString and fourDigitChunk. The
 * normalize suites are tables of input and expected output that feed one parameterized test, so a
 * new case is a new table row. The helper tests pin the edge cases: signs, the 64-bit limits,
 * digits of other scripts and zeros inside a number. Input that does not parse is handled
 * differently by each helper: intToHanzi returns it unchanged, while decimal falls back to reading
 * it digit by digit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinNumberNormalizer.h"
#include "platform/foundation/Regex.h"

namespace aurivox {
namespace {


// Both members point at UTF-8 string literals, which live as long as the program, so copying a
// case is cheap and leaves no dangling pointer. The decimal test reuses the struct with a
// different function under test.
struct MandarinNumberNormalizerCase {
    const char* input;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a parameter would be printed as raw bytes instead of the input text.
void PrintTo(const MandarinNumberNormalizerCase& c, std::ostream* out) { *out << c.input; }

// Empty because the cases share no setup; TEST_P still needs a class that carries the parameter
// type. Each instantiation below adds its own prefix, so a failure shows which group of inputs it
// belongs to.
class MandarinNumberNormalizerText : public ::testing::TestWithParam<MandarinNumberNormalizerCase> {};

TEST_P(MandarinNumberNormalizerText, RewritesDigitsAsNumberWords) {
    EXPECT_EQ(MandarinNumberNormalizer::normalize(GetParam().input), GetParam().expected);
}

// Years are read digit by digit, months and days as cardinals without their leading zero: 03 gives
// 三 and 31 gives 三十一. A day written with 号 comes out with 日. Dashes and slashes give the same
// words as 年, 月 and 日, so 2024/1/5 has to be taken as a date and not as a fraction.
INSTANTIATE_TEST_SUITE_P(Dates, MandarinNumberNormalizerText,
                         ::testing::Values(MandarinNumberNormalizerCase{"2024年3月5日", "二零二四年三月五日"},
                                           MandarinNumberNormalizerCase{"2024年03月05号", "二零二四年三月五日"},
                                           MandarinNumberNormalizerCase{"2024-01-05", "二零二四年一月五日"},
                                           MandarinNumberNormalizerCase{"2024/1/5", "二零二四年一月五日"},
                                           MandarinNumberNormalizerCase{"2024年3月", "二零二四年三月"}, MandarinNumberNormalizerCase{"2024年", "二零二四年"},
                                           MandarinNumberNormalizerCase{"生于1999年12月31日。", "生于一九九九年十二月三十一日。"}));

// Leading zeros go, so 05 is 五, but a zero minute is still spoken: 8:00 ends in 零分. Seconds appear
// only when the input has a third field.
INSTANTIATE_TEST_SUITE_P(Times, MandarinNumberNormalizerText,
                         ::testing::Values(MandarinNumberNormalizerCase{"10:30", "十点三十分"}, MandarinNumberNormalizerCase{"8:00", "八点零分"},
                                           MandarinNumberNormalizerCase{"12:05:09", "十二点五分九秒"},
                                           // No range check on hours and minutes.
                                           MandarinNumberNormalizerCase{"25:99", "二十五点九十九分"}));

// The sign stands before the amount but its unit is spoken after it. Amounts follow the decimal
// rules: 12.50 loses its last zero, and 3.00 loses the point as well. Half-width and full-width
// yen signs both give 元.
INSTANTIATE_TEST_SUITE_P(Money, MandarinNumberNormalizerText,
                         ::testing::Values(MandarinNumberNormalizerCase{"¥12.50", "十二点五元"}, MandarinNumberNormalizerCase{"￥12.5", "十二点五元"},
                                           MandarinNumberNormalizerCase{"$5", "五美元"}, MandarinNumberNormalizerCase{"€0.99", "零点九九欧元"},
                                           MandarinNumberNormalizerCase{"£3.00", "三英镑"}, MandarinNumberNormalizerCase{"¥1,000", "一千元"},
                                           MandarinNumberNormalizerCase{"$1,234,567.89", "一百二十三万四千五百六十七点八九美元"}));

// Grouping is all or nothing for a run: in 1,000,0000 the valid start 1,000 is not joined, because
// the last group has four digits. Each piece is then read alone, and 000 and 0000 both give one 零.
// In 3,000, the last comma is punctuation and survives.
INSTANTIATE_TEST_SUITE_P(GroupingCommas, MandarinNumberNormalizerText,
                         ::testing::Values(MandarinNumberNormalizerCase{"1,000,000人", "一百万人"},
                                           // Commas that do not group digits by three stay.
                                           MandarinNumberNormalizerCase{"12,34", "十二,三十四"}, MandarinNumberNormalizerCase{"1,0000", "一,零"},
                                           MandarinNumberNormalizerCase{"1,000,0000", "一,零,零"}, MandarinNumberNormalizerCase{"1,2,3", "一,二,三"},
                                           MandarinNumberNormalizerCase{"3,000,", "三千,"}));

// Percent puts 百分之 ahead of the number, and a fraction names its denominator first, so 3/4 is
// 四分之三. Digits after the point are read one by one, as in 三点一四, and a fractional part of zeros
// vanishes with its point.
INSTANTIATE_TEST_SUITE_P(PercentFractionDecimal, MandarinNumberNormalizerText,
                         ::testing::Values(MandarinNumberNormalizerCase{"50%", "百分之五十"}, MandarinNumberNormalizerCase{"12.5%", "百分之十二点五"},
                                           MandarinNumberNormalizerCase{"1/2", "二分之一"}, MandarinNumberNormalizerCase{"3/4", "四分之三"},
                                           MandarinNumberNormalizerCase{"3.14", "三点一四"}, MandarinNumberNormalizerCase{"5.0", "五"}, MandarinNumberNormalizerCase{"0.5", "零点五"}));

// Numbers are read in groups of four digits. A later group below 1000 gets a 零 in front: 10015 is
// 1 and 0015, so 一万零一十五, while 1001000 is 100 and 1000 and needs none. The 一 before 十 is dropped
// only at the very start of the number: 15 is 十五, but 10015 keeps 一十五. Two is 二 throughout, also
// in 二千.
INSTANTIATE_TEST_SUITE_P(
    Integers, MandarinNumberNormalizerText,
    ::testing::Values(MandarinNumberNormalizerCase{"0", "零"}, MandarinNumberNormalizerCase{"10", "十"}, MandarinNumberNormalizerCase{"12", "十二"}, MandarinNumberNormalizerCase{"15", "十五"}, MandarinNumberNormalizerCase{"20", "二十"},
                      MandarinNumberNormalizerCase{"100", "一百"}, MandarinNumberNormalizerCase{"105", "一百零五"}, MandarinNumberNormalizerCase{"110", "一百一十"},
                      MandarinNumberNormalizerCase{"222", "二百二十二"}, MandarinNumberNormalizerCase{"1005", "一千零五"}, MandarinNumberNormalizerCase{"1050", "一千零五十"},
                      MandarinNumberNormalizerCase{"2000", "二千"}, MandarinNumberNormalizerCase{"10000", "一万"}, MandarinNumberNormalizerCase{"10015", "一万零一十五"},
                      MandarinNumberNormalizerCase{"10100", "一万零一百"}, MandarinNumberNormalizerCase{"12345", "一万二千三百四十五"},
                      MandarinNumberNormalizerCase{"1000000", "一百万"}, MandarinNumberNormalizerCase{"1001000", "一百万一千"}, MandarinNumberNormalizerCase{"100000001", "一亿零一"},
                      MandarinNumberNormalizerCase{"100010000", "一亿零一万"}, MandarinNumberNormalizerCase{"1000001000", "十亿一千"},
                      MandarinNumberNormalizerCase{"1000000000000", "一兆"}, MandarinNumberNormalizerCase{"007", "七"},
                      MandarinNumberNormalizerCase{"9999999999999999", "九千九百九十九兆九千九百九十九亿九千九百九十九万九千九百九十九"},
                      // From 10^16 on, digit by digit; beyond 64 bits, left as digits.
                      MandarinNumberNormalizerCase{"10000000000000000", "一零零零零零零零零零零零零零零零零"},
                      MandarinNumberNormalizerCase{"9223372036854775807", "九二二三三七二零三六八五四七七五八零七"},
                      MandarinNumberNormalizerCase{"9223372036854775808", "9223372036854775808"}));

// These cases check that the text around a match is kept and that replacements land in the right
// place. The stray byte FF comes back as the replacement character, EF BF BD in UTF-8. Its literal
// is split in two because a hex escape would otherwise swallow the digits 12.
INSTANTIATE_TEST_SUITE_P(
    Surroundings, MandarinNumberNormalizerText,
    ::testing::Values(MandarinNumberNormalizerCase{"我有3个苹果", "我有三个苹果"}, MandarinNumberNormalizerCase{"你好", "你好"}, MandarinNumberNormalizerCase{"", ""},
                      // Full-width digits match but do not parse as an integer.
                      MandarinNumberNormalizerCase{"１２", "１２"},
                      // Patterns capture digits only, so the sign stays.
                      MandarinNumberNormalizerCase{"-5", "-五"},
                      // Characters outside the Basic Multilingual Plane around and between matches.
                      MandarinNumberNormalizerCase{"𠀀12𠀀", "𠀀十二𠀀"}, MandarinNumberNormalizerCase{"𠀀1𠀀2𠀀", "𠀀一𠀀二𠀀"},
                      MandarinNumberNormalizerCase{"𠀀3.5𠀀50%𠀀10:30𠀀", "𠀀三点五𠀀百分之五十𠀀十点三十分𠀀"},
                      MandarinNumberNormalizerCase{"\xff" "12", "\xef\xbf\xbd十二"}));

// Pins the number of patterns and both ends of the list: the full date first, the bare digit run
// last. A bare run tried on 2024年3月5日 ahead of the date would match 2024 alone and spoil the year
// reading.
TEST(MandarinNumberNormalizerPatterns, EveryPatternCompiles) {
    const auto& patterns = MandarinNumberNormalizer::patterns();
    ASSERT_EQ(patterns.size(), 14u);
    for (const auto pattern : patterns) EXPECT_NO_THROW(platform::foundation::Regex{pattern}) << pattern;
    // The grouped-digits pattern has its own accessor, so the loop above does not stand in for
    // this check.
    EXPECT_NO_THROW(platform::foundation::Regex{MandarinNumberNormalizer::groupedDigitsPattern()});
    EXPECT_EQ(patterns.front(), R"((\d{4})年(\d{1,2})月(\d{1,2})[日号])");
    EXPECT_EQ(patterns.back(), R"(\d+)");
}

// The sign becomes a leading 负 and the magnitude is read as if it stood alone, so -12 still
// shortens to 十二 after it. The 64-bit maximum lies above 10^16 and is therefore read digit by
// digit.
TEST(MandarinNumberNormalizerCardinal, ReadsSignedIntegers) {
    EXPECT_EQ(MandarinNumberNormalizer::cardinal(0), "零");
    EXPECT_EQ(MandarinNumberNormalizer::cardinal(11), "十一");
    EXPECT_EQ(MandarinNumberNormalizer::cardinal(-5), "负五");
    EXPECT_EQ(MandarinNumberNormalizer::cardinal(-12), "负十二");
    EXPECT_EQ(MandarinNumberNormalizer::cardinal(-10015), "负一万零一十五");
    EXPECT_EQ(MandarinNumberNormalizer::cardinal(std::numeric_limits<std::int64_t>::max()),
              "九二二三三七二零三六八五四七七五八零七");
    // The most negative value has no positive twin; its magnitude is read digit by digit.
    EXPECT_EQ(MandarinNumberNormalizer::cardinal(std::numeric_limits<std::int64_t>::min()),
              "负九二二三三七二零三六八五四七七五八零八");
}

// The whole part is read as a cardinal and the fraction digit by digit once its trailing zeros are
// gone: 007.010 becomes 7 and 01, so 七点零一. An empty fraction drops the point, while an empty whole
// part adds no 零, so .5 is just 点五.
TEST(MandarinNumberNormalizerDecimal, ReadsTheWholeAndFractionalParts) {
    const std::vector<MandarinNumberNormalizerCase> cases{
        {"12.50", "十二点五"}, {"3.10", "三点一"}, {"0.00", "零"}, {"5.", "五"},     {".5", "点五"},
        {"3", "三"},           {"007.010", "七点零一"}, {"-2.5", "负二点五"},
        // Parts that are no 64-bit integer are read digit by digit.
        {"１２.５", "一二点五"}, {"99999999999999999999", "九九九九九九九九九九九九九九九九九九九九"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(MandarinNumberNormalizer::decimal(input), expected) << input;
}

// An optional sign followed by ASCII digits is accepted, over the whole signed 64-bit range
// including its minimum.
TEST(MandarinNumberNormalizerHelpers, IntToHanziParsesOnlyAsciiIntegers) {
    EXPECT_EQ(MandarinNumberNormalizer::intToHanzi("+5"), "五");
    EXPECT_EQ(MandarinNumberNormalizer::intToHanzi("-0"), "零");
    EXPECT_EQ(MandarinNumberNormalizer::intToHanzi("-9223372036854775808"), "负九二二三三七二零三六八五四七七五八零八");
    // Each of these fails to parse for its own reason: no digits at all, digits of another script,
    // a trailing letter, or a value one step outside the range at either end.
    for (const char* unchanged : {"", "+", "-", "１２", "١٢", "12a", "9223372036854775808", "-9223372036854775809"})
        EXPECT_EQ(MandarinNumberNormalizer::intToHanzi(unchanged), unchanged) << unchanged;
}

// A minus sign becomes 负 and a point 点, while letters and commas are dropped without a trace. The
// third input mixes Arabic-Indic and Devanagari digits in one string.
TEST(MandarinNumberNormalizerHelpers, DigitStringReadsDigitsOfAnyScript) {
    EXPECT_EQ(MandarinNumberNormalizer::digitString("2024"), "二零二四");
    EXPECT_EQ(MandarinNumberNormalizer::digitString("-3.5"), "负三点五");
    EXPECT_EQ(MandarinNumberNormalizer::digitString("١٢३"), "一二三");
    EXPECT_EQ(MandarinNumberNormalizer::digitString("a1b,2"), "一二");
}

// The flag chooses whether a chunk from 10 to 19 loses its leading 一. It has no effect on the 一十
// in 1010, which follows the thousands. A gap between nonzero digits gives a single 零 (1001),
// trailing zeros are silent (1100), and a zero chunk is empty, so a caller must supply the 零 for
// the number 0 itself.
TEST(MandarinNumberNormalizerHelpers, FourDigitChunkFillsGapsWithZero) {
    EXPECT_EQ(MandarinNumberNormalizer::fourDigitChunk(0, true), "");
    EXPECT_EQ(MandarinNumberNormalizer::fourDigitChunk(15, true), "十五");
    EXPECT_EQ(MandarinNumberNormalizer::fourDigitChunk(15, false), "一十五");
    EXPECT_EQ(MandarinNumberNormalizer::fourDigitChunk(1001, true), "一千零一");
    EXPECT_EQ(MandarinNumberNormalizer::fourDigitChunk(1010, true), "一千零一十");
    EXPECT_EQ(MandarinNumberNormalizer::fourDigitChunk(1100, true), "一千一百");
    EXPECT_EQ(MandarinNumberNormalizer::fourDigitChunk(9999, true), "九千九百九十九");
}

}  // namespace
}  // namespace aurivox
