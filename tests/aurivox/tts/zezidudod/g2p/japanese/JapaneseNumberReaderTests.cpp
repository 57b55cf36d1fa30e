/*
 * Checks the hiragana readings of digit strings. A table of digits and expected readings drives
 * one parameterized test, from empty input and leading zeros through sound changes and powers of
 * ten to runs too long for a number. A separate test looks into the table of readings.
 */
#include <gtest/gtest.h>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseNumberReader.h"

namespace aurivox {
namespace {

struct ReadingCase {
    const char* digits;
    const char* reading;
};

class JapaneseNumberReaderHiragana : public ::testing::TestWithParam<ReadingCase> {};

// Commas do not count as digits: 123,456 is read as one six-digit number, while 0120,444,444 holds
// ten digits and so is read one by one. Leading zeros vanish in a short run (007 is なな) but are
// spoken in a long one.
TEST_P(JapaneseNumberReaderHiragana, ReadsTheDigits) {
    EXPECT_EQ(JapaneseNumberReader::hiragana(GetParam().digits), GetParam().reading) << GetParam().digits;
}

INSTANTIATE_TEST_SUITE_P(Cases, JapaneseNumberReaderHiragana, ::testing::Values(
    ReadingCase{"", ""},
    ReadingCase{",", ""},
    ReadingCase{"0", "ゼロ"},  // the one reading in katakana
    ReadingCase{"000", "ゼロ"},
    ReadingCase{"007", "なな"},
    ReadingCase{"10", "じゅう"},
    ReadingCase{"11", "じゅういち"},
    ReadingCase{"20", "にじゅう"},
    ReadingCase{"99", "きゅうじゅうきゅう"},
    ReadingCase{"101", "ひゃくいち"},
    ReadingCase{"110", "ひゃくじゅう"},
    ReadingCase{"300", "さんびゃく"},
    ReadingCase{"600", "ろっぴゃく"},
    ReadingCase{"850", "はっぴゃくごじゅう"},
    ReadingCase{"999", "きゅうひゃくきゅうじゅうきゅう"},
    ReadingCase{"1000", "せん"},
    ReadingCase{"1,000", "せん"},
    ReadingCase{"1001", "せんいち"},
    ReadingCase{"1100", "せんひゃく"},
    ReadingCase{"2024", "にせんにじゅうよん"},
    ReadingCase{"3000", "さんぜん"},
    ReadingCase{"8000", "はっせん"},
    ReadingCase{"10000", "いちまん"},
    ReadingCase{"11000", "いちまんいっせん"},  // a thousand inside a larger number
    ReadingCase{"20005", "にまんご"},
    ReadingCase{"123,456", "じゅうにまんさんぜんよんひゃくごじゅうろく"},
    ReadingCase{"10001000", "いっせんまんいっせん"},
    ReadingCase{"100000000", "いちおく"},
    ReadingCase{"100010000", "いちおくいちまん"},
    ReadingCase{"123456789", "いちおくにせんさんびゃくよんじゅうごまんろくせんななひゃくはちじゅうきゅう"},
    // Beyond nine digits the run is read digit by digit, decimal point included.
    ReadingCase{"1234567890", "いちにさんよんごろくななはちきゅうゼロ"},
    ReadingCase{"0120,444,444", "ゼロいちにゼロよんよんよんよんよんよん"},
    ReadingCase{"3.14159265", "さんてんいちよんいちごきゅうにろくご"}));

TEST(JapaneseNumberReader, TableHoldsTheDigitsPowersAndIrregularForms) {
    const auto& table = JapaneseNumberReader::table();
    EXPECT_EQ(table.size(), 22u);
    EXPECT_EQ(table.at("."), "てん");
    EXPECT_EQ(table.at("100000000"), "おく");
    // The key with a leading zero holds いっせん, the form heard in 11000 after いちまん; a bare 1000
    // reads せん.
    EXPECT_EQ(table.at("01000"), "いっせん");
}

}  // namespace
}  // namespace aurivox
