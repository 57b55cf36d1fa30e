#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinNumberNormalizer.h"
#include "platform/foundation/Regex.h"

namespace aurivox {
namespace {

using Normalizer = MandarinNumberNormalizer;

struct Case {
    const char* input;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.input; }

class MandarinNumberNormalizerText : public ::testing::TestWithParam<Case> {};

TEST_P(MandarinNumberNormalizerText, RewritesDigitsAsNumberWords) {
    EXPECT_EQ(Normalizer::normalize(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Dates, MandarinNumberNormalizerText,
                         ::testing::Values(Case{"2024年3月5日", "二零二四年三月五日"},
                                           Case{"2024年03月05号", "二零二四年三月五日"},
                                           Case{"2024-01-05", "二零二四年一月五日"},
                                           Case{"2024/1/5", "二零二四年一月五日"},
                                           Case{"2024年3月", "二零二四年三月"}, Case{"2024年", "二零二四年"},
                                           Case{"生于1999年12月31日。", "生于一九九九年十二月三十一日。"}));

INSTANTIATE_TEST_SUITE_P(Times, MandarinNumberNormalizerText,
                         ::testing::Values(Case{"10:30", "十点三十分"}, Case{"8:00", "八点零分"},
                                           Case{"12:05:09", "十二点五分九秒"},
                                           // No range check on hours and minutes.
                                           Case{"25:99", "二十五点九十九分"}));

INSTANTIATE_TEST_SUITE_P(Money, MandarinNumberNormalizerText,
                         ::testing::Values(Case{"¥12.50", "十二点五元"}, Case{"￥12.5", "十二点五元"},
                                           Case{"$5", "五美元"}, Case{"€0.99", "零点九九欧元"},
                                           Case{"£3.00", "三英镑"}, Case{"¥1,000", "一千元"},
                                           Case{"$1,234,567.89", "一百二十三万四千五百六十七点八九美元"}));

INSTANTIATE_TEST_SUITE_P(GroupingCommas, MandarinNumberNormalizerText,
                         ::testing::Values(Case{"1,000,000人", "一百万人"},
                                           // Commas that do not group digits by three stay.
                                           Case{"12,34", "十二,三十四"}, Case{"1,0000", "一,零"},
                                           Case{"1,000,0000", "一,零,零"}, Case{"1,2,3", "一,二,三"},
                                           Case{"3,000,", "三千,"}));

INSTANTIATE_TEST_SUITE_P(PercentFractionDecimal, MandarinNumberNormalizerText,
                         ::testing::Values(Case{"50%", "百分之五十"}, Case{"12.5%", "百分之十二点五"},
                                           Case{"1/2", "二分之一"}, Case{"3/4", "四分之三"},
                                           Case{"3.14", "三点一四"}, Case{"5.0", "五"}, Case{"0.5", "零点五"}));

INSTANTIATE_TEST_SUITE_P(
    Integers, MandarinNumberNormalizerText,
    ::testing::Values(Case{"0", "零"}, Case{"10", "十"}, Case{"12", "十二"}, Case{"15", "十五"}, Case{"20", "二十"},
                      Case{"100", "一百"}, Case{"105", "一百零五"}, Case{"110", "一百一十"},
                      Case{"222", "二百二十二"}, Case{"1005", "一千零五"}, Case{"1050", "一千零五十"},
                      Case{"2000", "二千"}, Case{"10000", "一万"}, Case{"10015", "一万零一十五"},
                      Case{"10100", "一万零一百"}, Case{"12345", "一万二千三百四十五"},
                      Case{"1000000", "一百万"}, Case{"1001000", "一百万一千"}, Case{"100000001", "一亿零一"},
                      Case{"100010000", "一亿零一万"}, Case{"1000001000", "十亿一千"},
                      Case{"1000000000000", "一兆"}, Case{"007", "七"},
                      Case{"9999999999999999", "九千九百九十九兆九千九百九十九亿九千九百九十九万九千九百九十九"},
                      // From 10^16 on, digit by digit; beyond 64 bits, left as digits.
                      Case{"10000000000000000", "一零零零零零零零零零零零零零零零零"},
                      Case{"9223372036854775807", "九二二三三七二零三六八五四七七五八零七"},
                      Case{"9223372036854775808", "9223372036854775808"}));

INSTANTIATE_TEST_SUITE_P(
    Surroundings, MandarinNumberNormalizerText,
    ::testing::Values(Case{"我有3个苹果", "我有三个苹果"}, Case{"你好", "你好"}, Case{"", ""},
                      // Full-width digits match but do not parse as an integer.
                      Case{"１２", "１２"},
                      // Patterns capture digits only, so the sign stays.
                      Case{"-5", "-五"},
                      // Characters outside the Basic Multilingual Plane around and between matches.
                      Case{"𠀀12𠀀", "𠀀十二𠀀"}, Case{"𠀀1𠀀2𠀀", "𠀀一𠀀二𠀀"},
                      Case{"𠀀3.5𠀀50%𠀀10:30𠀀", "𠀀三点五𠀀百分之五十𠀀十点三十分𠀀"},
                      Case{"\xff" "12", "\xef\xbf\xbd十二"}));

TEST(MandarinNumberNormalizerPatterns, EveryPatternCompiles) {
    const auto& patterns = Normalizer::patterns();
    ASSERT_EQ(patterns.size(), 14u);
    for (const auto pattern : patterns) EXPECT_NO_THROW(platform::foundation::Regex{pattern}) << pattern;
    EXPECT_NO_THROW(platform::foundation::Regex{Normalizer::groupedDigitsPattern()});
    EXPECT_EQ(patterns.front(), R"((\d{4})年(\d{1,2})月(\d{1,2})[日号])");
    EXPECT_EQ(patterns.back(), R"(\d+)");
}

TEST(MandarinNumberNormalizerCardinal, ReadsSignedIntegers) {
    EXPECT_EQ(Normalizer::cardinal(0), "零");
    EXPECT_EQ(Normalizer::cardinal(11), "十一");
    EXPECT_EQ(Normalizer::cardinal(-5), "负五");
    EXPECT_EQ(Normalizer::cardinal(-12), "负十二");
    EXPECT_EQ(Normalizer::cardinal(-10015), "负一万零一十五");
    EXPECT_EQ(Normalizer::cardinal(std::numeric_limits<std::int64_t>::max()),
              "九二二三三七二零三六八五四七七五八零七");
    // The most negative value has no positive twin; its magnitude is read digit by digit.
    EXPECT_EQ(Normalizer::cardinal(std::numeric_limits<std::int64_t>::min()),
              "负九二二三三七二零三六八五四七七五八零八");
}

TEST(MandarinNumberNormalizerDecimal, ReadsTheWholeAndFractionalParts) {
    const std::vector<Case> cases{
        {"12.50", "十二点五"}, {"3.10", "三点一"}, {"0.00", "零"}, {"5.", "五"},     {".5", "点五"},
        {"3", "三"},           {"007.010", "七点零一"}, {"-2.5", "负二点五"},
        // Parts that are no 64-bit integer are read digit by digit.
        {"１２.５", "一二点五"}, {"99999999999999999999", "九九九九九九九九九九九九九九九九九九九九"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(Normalizer::decimal(input), expected) << input;
}

TEST(MandarinNumberNormalizerHelpers, IntToHanziParsesOnlyAsciiIntegers) {
    EXPECT_EQ(Normalizer::intToHanzi("+5"), "五");
    EXPECT_EQ(Normalizer::intToHanzi("-0"), "零");
    EXPECT_EQ(Normalizer::intToHanzi("-9223372036854775808"), "负九二二三三七二零三六八五四七七五八零八");
    for (const char* unchanged : {"", "+", "-", "１２", "١٢", "12a", "9223372036854775808", "-9223372036854775809"})
        EXPECT_EQ(Normalizer::intToHanzi(unchanged), unchanged) << unchanged;
}

TEST(MandarinNumberNormalizerHelpers, DigitStringReadsDigitsOfAnyScript) {
    EXPECT_EQ(Normalizer::digitString("2024"), "二零二四");
    EXPECT_EQ(Normalizer::digitString("-3.5"), "负三点五");
    EXPECT_EQ(Normalizer::digitString("١٢३"), "一二三");
    EXPECT_EQ(Normalizer::digitString("a1b,2"), "一二");
}

TEST(MandarinNumberNormalizerHelpers, FourDigitChunkFillsGapsWithZero) {
    EXPECT_EQ(Normalizer::fourDigitChunk(0, true), "");
    EXPECT_EQ(Normalizer::fourDigitChunk(15, true), "十五");
    EXPECT_EQ(Normalizer::fourDigitChunk(15, false), "一十五");
    EXPECT_EQ(Normalizer::fourDigitChunk(1001, true), "一千零一");
    EXPECT_EQ(Normalizer::fourDigitChunk(1010, true), "一千零一十");
    EXPECT_EQ(Normalizer::fourDigitChunk(1100, true), "一千一百");
    EXPECT_EQ(Normalizer::fourDigitChunk(9999, true), "九千九百九十九");
}

}  // namespace
}  // namespace aurivox
