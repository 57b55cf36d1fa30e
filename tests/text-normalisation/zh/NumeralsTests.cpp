// Chinese numerals to digits: the group and run readers, the writers and the cardinal pass.

#include "itn/zh/cardinal.h"
#include "itn/zh/numerals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veve::itn::zh::cardinal {
namespace {

struct GroupCase {
    // Held as code points, because the group reader works on decoded characters and not on UTF-8
    // bytes.
    std::u32string group;
    // Empty means the group is refused, which differs from a group that is read as 0, such as 零.
    std::optional<int64_t> value;
};

class ChineseSubWanTable : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ChineseSubWanTable, ReadsTheGroup) { EXPECT_EQ(parse_sub_wan(GetParam().group), GetParam().value); }

// A unit without a digit counts once, so 百十 is 100 + 10. A digit after the last unit is added as
// ones: 两百五 is 200 + 5. The two zeros differ: 零千 is 1000, since 零 leaves the unit its implied one,
// while 〇千 is 0 times 1000. Two plain digits side by side and a repeated unit are refused, and 万
// and 亿 are left to the run reader.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseSubWanTable, ::testing::Values(
    GroupCase{U"十", 10}, GroupCase{U"一十", 10}, GroupCase{U"十五", 15}, GroupCase{U"二十", 20},
    GroupCase{U"三百五十", 350}, GroupCase{U"一百一", 101}, GroupCase{U"两百五", 205}, GroupCase{U"三千五", 3005},
    GroupCase{U"一千零五", 1005}, GroupCase{U"一千零五十", 1050}, GroupCase{U"一千零十", 1010},
    GroupCase{U"百十", 110}, GroupCase{U"千百", 1100}, GroupCase{U"零五", 5}, GroupCase{U"零零", 0},
    GroupCase{U"零", 0}, GroupCase{U"零千", 1000}, GroupCase{U"〇千", 0}, GroupCase{U"二十零", 20},
    GroupCase{U"壹佰贰拾叁", 123}, GroupCase{U"", std::nullopt}, GroupCase{U"一二三", std::nullopt},
    GroupCase{U"五零", std::nullopt}, GroupCase{U"零零五", std::nullopt}, GroupCase{U"一百零零五", std::nullopt},
    GroupCase{U"十十", std::nullopt}, GroupCase{U"三十三十", std::nullopt}, GroupCase{U"千千", std::nullopt},
    GroupCase{U"五万", std::nullopt}, GroupCase{U"一亿", std::nullopt}));

// One run through the group reader, the run reader and the writers side by side.
struct RunCase {
    std::string run;
    // Result of the reader for groups below 万; it is empty for every row that contains 万 or 亿.
    std::optional<int64_t> group;
    // Result for the whole run. It can be present while both writers refuse, as for 一万亿.
    std::optional<int64_t> value;
    // Written with commas; a run that closes on 万 or 亿 keeps that character after its number.
    std::optional<std::string> cardinal;
    // Same form without commas. A bare 万 gives "1万" here, although the run reader has no value for
    // it.
    std::optional<std::string> ordinal;
};

class ChineseRunTable : public ::testing::TestWithParam<RunCase> {};

// One run is sent through all five functions, so a change to a shared reader shows which writers
// it affects.
TEST_P(ChineseRunTable, ReadsAndWrites) {
    const RunCase& c = GetParam();
    EXPECT_EQ(parse_sub_wan(numerals::decode(c.run)), c.group);
    EXPECT_EQ(zh_to_number(c.run), c.value);
    EXPECT_EQ(format_zh_cardinal(c.run), c.cardinal);
    EXPECT_EQ(format_zh_ordinal(c.run), c.ordinal);
    // The money form needs no column of its own: it is the value in plain digits, without commas
    // or a scale character, and it is absent exactly when the run has no value. So 一万亿 gives
    // "1000000000000" here, though the other two writers refuse it.
    EXPECT_EQ(format_zh_money(c.run), c.value ? std::optional(std::to_string(*c.value)) : std::nullopt);
}

const std::optional<std::string> NONE = std::nullopt;

// Each scale multiplies what stands before it and the parts are added: 一万二千亿三千万零五 is 12000 ×
// 100000000 + 3000 × 10000 + 5 = 1200030000005. In 三亿万 the bare 万 counts once, giving 300010000. A
// closing 零 changes nothing, so 三亿零 is still "3亿", and the short form keeps the character as
// written, 万 or 萬.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseRunTable, ::testing::Values(
    RunCase{"一亿零两千万", std::nullopt, 120'000'000, "120,000,000", "120000000"},
    RunCase{"一亿两千万", std::nullopt, 120'000'000, "120,000,000", "120000000"},
    RunCase{"一亿两千万零三", std::nullopt, 120'000'003, "120,000,003", "120000003"},
    RunCase{"三亿万", std::nullopt, 300'010'000, "300,010,000", "300010000"},
    RunCase{"零千", 1000, 1000, "1,000", "1000"},
    RunCase{"万万", std::nullopt, std::nullopt, NONE, NONE},
    RunCase{"一万亿", std::nullopt, 1'000'000'000'000, NONE, NONE},
    RunCase{"两万亿", std::nullopt, 2'000'000'000'000, NONE, NONE},
    RunCase{"一万", std::nullopt, 10'000, "1万", "1万"}, RunCase{"万", std::nullopt, std::nullopt, NONE, "1万"},
    RunCase{"亿", std::nullopt, std::nullopt, NONE, "1亿"}, RunCase{"一亿", std::nullopt, 100'000'000, "1亿", "1亿"},
    RunCase{"十万零五", std::nullopt, 100'005, "100,005", "100005"}, RunCase{"一亿零五万", std::nullopt, 100'050'000, "100,050,000", "100050000"},
    RunCase{"五万亿", std::nullopt, 5'000'000'000'000, NONE, NONE},
    RunCase{"一万二千亿三千万零五", std::nullopt, 1'200'030'000'005, NONE, NONE},
    RunCase{"两亿五千万", std::nullopt, 250'000'000, "250,000,000", "250000000"},
    RunCase{"五万零零一", std::nullopt, 50'001, "50,001", "50001"}, RunCase{"零万", std::nullopt, 0, "0万", "0万"}, RunCase{"万零", std::nullopt, 10'000, "1万", "1万"},
    RunCase{"零", 0, 0, "0", "0"}, RunCase{"〇", 0, 0, "0", "0"}, RunCase{"三万五千", std::nullopt, 35'000, "35,000", "35000"},
    RunCase{"五萬", std::nullopt, 50'000, "5萬", "5萬"}, RunCase{"十亿", std::nullopt, 1'000'000'000, "10亿", "10亿"},
    RunCase{"三亿零", std::nullopt, 300'000'000, "3亿", "3亿"}, RunCase{"亿五", std::nullopt, 100'000'005, "100,000,005", "100000005"},
    RunCase{"万五", std::nullopt, 10'005, "10,005", "10005"}, RunCase{"一千二百亿", std::nullopt, 120'000'000'000, "1,200亿", "1200亿"},
    RunCase{"一千二百万", std::nullopt, 12'000'000, "1,200万", "1200万"}, RunCase{"五十万", std::nullopt, 500'000, "50万", "50万"},
    RunCase{"两千", 2000, 2000, "2,000", "2000"}, RunCase{"一万零一", std::nullopt, 10'001, "10,001", "10001"},
    RunCase{"九亿九千九百九十九万九千九百九十九", std::nullopt, 999'999'999, "999,999,999", "999999999"},
    RunCase{"九千九百九十九万九千九百九十九亿九千九百九十九万九千九百九十九", std::nullopt, 9'999'999'999'999'999, NONE, NONE},
    RunCase{"一二三", std::nullopt, std::nullopt, NONE, NONE}, RunCase{"二〇二四", std::nullopt, std::nullopt, NONE, NONE},
    RunCase{"零零七", std::nullopt, std::nullopt, NONE, NONE}, RunCase{"", std::nullopt, std::nullopt, NONE, NONE},
    RunCase{"三a", std::nullopt, std::nullopt, NONE, NONE}));

// 999 and 1000 lie on either side of the first comma, and 1,000,005 shows that zeros inside a
// group are kept.
TEST(ChineseCommas, GroupsByThree) {
    EXPECT_EQ(format_with_commas(0), "0");
    EXPECT_EQ(format_with_commas(999), "999");
    EXPECT_EQ(format_with_commas(1000), "1,000");
    EXPECT_EQ(format_with_commas(1'000'005), "1,000,005");
    EXPECT_EQ(format_with_commas(-1'234), "-1,234");
}

struct TextCase {
    std::string text;
    std::string written;
};

class ChineseCardinalPass : public ::testing::TestWithParam<TextCase> {};

TEST_P(ChineseCardinalPass, RewritesEveryRun) { EXPECT_EQ(replace_zh_numbers(GetParam().text), GetParam().written); }

// This pass looks at no context, so 一样 becomes "1样"; sparing such words is left to the chain. Runs
// that cannot be read are copied unchanged, and a bare 万 has no cardinal form, which keeps "3万"
// from becoming "31万". Bytes that are not valid UTF-8 pass through. The expected text there is
// split into two literals because "\xff1" would take the 1 as another hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(Chinese, ChineseCardinalPass, ::testing::Values(
    TextCase{"两千年", "2,000年"}, TextCase{"ab十cd", "ab10cd"}, TextCase{"一,二", "1,2"}, TextCase{"1234", "1234"},
    TextCase{"3万", "3万"}, TextCase{"", ""}, TextCase{"一样", "1样"}, TextCase{"统一", "统1"},
    TextCase{"第一名", "第1名"}, TextCase{"一千零一夜", "1,001夜"}, TextCase{"一二三和万万", "一二三和万万"},
    TextCase{"\xff一\xfe", "\xff" "1\xfe"}));

TEST(ChineseNumerals, VocabularyAndRuns) {
    int numerals = 0;
    // The scan starts at U+3000 because 〇 is U+3007, well below the ideographs. Counting the
    // matches catches a numeral added or lost anywhere in the range.
    for (char32_t c = 0x3000; c < 0xA000; ++c) numerals += numerals::is_numeral(c) ? 1 : 0;
    EXPECT_EQ(numerals, 35);
    EXPECT_FALSE(numerals::is_numeral(U'参'));
    EXPECT_FALSE(numerals::is_numeral(U'点'));
    // Run positions are byte offsets into UTF-8, three bytes for each of these characters, so the
    // expected values are measured from the prefix text.
    EXPECT_EQ(numerals::trailing_run_start("年三十"), std::string_view("年").size());
    // With the second argument true, the walk back stops at the unit 十, so only the final 四
    // belongs to the run.
    EXPECT_EQ(numerals::trailing_run_start("二千零二十四", true), std::string_view("二千零二十").size());
    // Without a closing numeral the start equals the text length, which describes an empty run at
    // the end.
    EXPECT_EQ(numerals::trailing_run_start("abc"), 3U);
    EXPECT_EQ(numerals::leading_run_length("十五分"), std::string_view("十五").size());
}

}  // namespace
}  // namespace veve::itn::zh::cardinal
