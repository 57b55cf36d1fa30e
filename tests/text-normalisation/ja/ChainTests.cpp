// The Japanese spoken-to-written chain over whole texts through the C interface: the order of
// the six passes decides what each number becomes.

#include "veve.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace veve {
namespace {

struct ChainCase {
    std::string text;
    std::string written;
};

std::string normalize_ja(const std::string& text) {
    const std::unique_ptr<char, decltype(&veve_free_string)> out(veve_normalize_sentence_lang(text.c_str(), "ja"),
                                                                  &veve_free_string);
    return out ? std::string(out.get()) : std::string("<null>");
}

class JapaneseChainTable : public ::testing::TestWithParam<ChainCase> {};

TEST_P(JapaneseChainTable, WritesTheDigits) { EXPECT_EQ(normalize_ja(GetParam().text), GetParam().written); }

INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseChainTable, ::testing::Values(
    // Years in plain digits: the date pass runs before the cardinal pass groups with commas.
    ChainCase{"二千二十四年三月五日", "2024年3月5日"}, ChainCase{"三分の一", "1/3"}, ChainCase{"三点一四", "3.14"},
    ChainCase{"第三回", "第3回"}, ChainCase{"三十、四十", "30、40"},
    // The fraction pass declines, the time pass leaves the 分の, the cardinal pass writes 10.
    ChainCase{"十分の時間", "10分の時間"}, ChainCase{"千分の一", "1/1000"}, ChainCase{"千二百点五", "1200.5"},
    ChainCase{"一万年", "10000年"}, ChainCase{"一万人", "10,000人"}, ChainCase{"百万円", "1,000,000円"},
    ChainCase{"三時十五分", "3時15分"}, ChainCase{"二〇二四年", "二〇二四年"}, ChainCase{"二十一世紀", "21世紀"},
    ChainCase{"三月五日月曜日", "3月5日月曜日"}, ChainCase{"十から二十日まで", "10〜20日まで"},
    ChainCase{"第二十一番目", "第21番目"}, ChainCase{"マイナス一と二分の一", "-1 1/2"}, ChainCase{"三人で一点五", "3人で1.5"},
    ChainCase{"三点五点六", "3.5点6"}, ChainCase{"三から五年", "3から5年"}, ChainCase{"3万", "3万"},
    ChainCase{"  三十人  ", "30人"}, ChainCase{"", ""}));

}  // namespace
}  // namespace veve
