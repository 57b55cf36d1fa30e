// Japanese kanji numerals to digits: the group and number converters and the cardinal pass.

#include "PassCase.h"

#include "itn/ja/cardinal.h"

#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace veve::itn::ja::cardinal {
namespace {

// Checks the kanji number code from the bottom up: one group below 万, then a whole numeral, then
// the comma format, then the pass that finds numerals inside a text. The two converters share
// ValueCase, where an empty value means that the input is no single number. The pass rows build on
// the same rules: a run the converter refuses stays in the text as written, and an accepted one
// appears with its commas.
struct ValueCase {
    std::string kanji;
    std::optional<int64_t> value;
};

class JapaneseSubManTable : public ::testing::TestWithParam<ValueCase> {};

TEST_P(JapaneseSubManTable, ReadsOneGroup) {
    EXPECT_EQ(parse_sub_man(platform::foundation::Text::scalars(GetParam().kanji)), GetParam().value);
}

// Units must fall from left to right and appear once: 千十 is 1000 + 10, but 百千 and 十十 are refused.
// A unit without a digit counts as one, so 千 equals 一千. 〇 may lead, as in 〇百 = 0 × 100, but not
// fill a gap, as in 二千〇三. 万 belongs to the next level up and is refused here.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseSubManTable, ::testing::Values(
    ValueCase{"十", 10}, ValueCase{"十一", 11}, ValueCase{"二十", 20}, ValueCase{"百五", 105},
    ValueCase{"三百二十一", 321}, ValueCase{"千", 1000}, ValueCase{"一千", 1000}, ValueCase{"二千三", 2003},
    ValueCase{"千十", 1010}, ValueCase{"〇", 0}, ValueCase{"〇百", 0}, ValueCase{"九千九百九十九", 9999},
    ValueCase{"二三", std::nullopt}, ValueCase{"二千〇三", std::nullopt}, ValueCase{"十十", std::nullopt},
    ValueCase{"百千", std::nullopt}, ValueCase{"二十百", std::nullopt}, ValueCase{"十二千", std::nullopt},
    ValueCase{"万", std::nullopt}));

class JapaneseKanjiNumberTable : public ::testing::TestWithParam<ValueCase> {};

TEST_P(JapaneseKanjiNumberTable, ReadsTheNumber) { EXPECT_EQ(kanji_to_number(GetParam().kanji), GetParam().value); }

// Each group is multiplied by its large unit and added: 十二万三千四百五十六 is 12 × 10,000 + 3,456. Large
// units must fall as well, so 一億二兆 is refused, and one stray character such as 人 refuses the whole
// string. Here a bare 億 counts as one.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseKanjiNumberTable, ::testing::Values(
    ValueCase{"十二万三千四百五十六", 123456}, ValueCase{"一億二千万", 120000000}, ValueCase{"百万", 1000000},
    ValueCase{"億", 100000000}, ValueCase{"兆", 1000000000000}, ValueCase{"万一", 10001},
    ValueCase{"十二万", 120000}, ValueCase{"三千万", 30000000}, ValueCase{"零", 0},
    ValueCase{"九千九百九十九兆九千九百九十九億九千九百九十九万九千九百九十九", 9999999999999999},
    ValueCase{"一億二兆", std::nullopt}, ValueCase{"一万二万", std::nullopt}, ValueCase{"二〇二四", std::nullopt},
    ValueCase{"十十", std::nullopt}, ValueCase{"", std::nullopt}, ValueCase{"三人", std::nullopt},
    ValueCase{"萬", std::nullopt}));

TEST(JapaneseCommas, GroupsByThree) {
    EXPECT_EQ(format_with_commas(0), "0");
    EXPECT_EQ(format_with_commas(999), "999");
    EXPECT_EQ(format_with_commas(1000), "1,000");
    // Zeros inside a group are kept, so the last group is 005 and not 5.
    EXPECT_EQ(format_with_commas(1000005), "1,000,005");
    EXPECT_EQ(format_with_commas(9999999999999999), "9,999,999,999,999,999");
}

using veve::testing::PassCase;

class JapaneseCardinalPassTable : public veve::testing::PassTable {};

TEST_P(JapaneseCardinalPassTable, RewritesEveryRun) {
    EXPECT_EQ(replace_kanji_numbers(GetParam().text), GetParam().written);
}

// A refused run is not rewritten in part: 二千〇三 does not become 2,000 followed by the rest.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseCardinalPassTable, ::testing::Values(
    PassCase{"〇", "0"}, PassCase{"零", "0"}, PassCase{"千", "1,000"}, PassCase{"一千", "1,000"},
    PassCase{"九千九百九十九", "9,999"}, PassCase{"一万", "10,000"}, PassCase{"百万円", "1,000,000円"},
    PassCase{"兆", "1,000,000,000,000"}, PassCase{"二〇二四", "二〇二四"}, PassCase{"十十", "十十"},
    PassCase{"二千〇三", "二千〇三"}, PassCase{"二千三", "2,003"}, PassCase{"一億二兆", "一億二兆"},
    PassCase{"三十人", "30人"}, PassCase{"三十、四十", "30、40"}, PassCase{"3時", "3時"}, PassCase{"一人", "1人"},
    PassCase{"三つ", "3つ"}, PassCase{"", ""},
    // A run right after an ASCII digit stays as written: no two numbers glued into one.
    PassCase{"3万", "3万"}, PassCase{"3十", "3十"}, PassCase{"03:15三", "03:15三"}, PassCase{"3 万", "3 10,000"}));

}  // namespace
}  // namespace veve::itn::ja::cardinal
