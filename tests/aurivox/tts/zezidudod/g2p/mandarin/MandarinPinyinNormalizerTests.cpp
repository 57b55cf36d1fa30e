#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinSyllableText.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using Syllable = MandarinPinyinNormalizer::Syllable;

struct NormalizeCase {
    const char* text;
    const char* base;
    int tone;
};

class MandarinPinyinNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(MandarinPinyinNormalize, GivesTheLettersAndTheTone) {
    const auto& c = GetParam();
    EXPECT_EQ(MandarinPinyinNormalizer::normalize(c.text), (Syllable{c.base, c.tone, false})) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MandarinPinyinNormalize, ::testing::Values(
    NormalizeCase{"hǎo", "hao", 3},
    NormalizeCase{"ma", "ma", 5},
    NormalizeCase{"lǜ", "lv", 4},
    NormalizeCase{"lü", "lv", 5},       // ü carries no tone
    NormalizeCase{"ń", "n", 2},
    NormalizeCase{"ǹg", "ng", 4},
    NormalizeCase{"ḿ", "m", 2},
    NormalizeCase{"n\u0304", "n\u0304", 5},  // first-tone n and m have no entry
    NormalizeCase{"m\u0304", "m\u0304", 5},
    NormalizeCase{"Ǎ", "Ǎ", 5},          // upper case is not folded
    NormalizeCase{"Hǎo", "Hao", 3},
    NormalizeCase{"āà", "aa", 4},        // the later mark wins
    NormalizeCase{"àā", "aa", 1},
    NormalizeCase{"lüè", "lve", 4},      // ü before a marked vowel keeps the vowel's tone
    // Decomposed spellings: a vowel and a combining mark are the precomposed letter.
    NormalizeCase{"ha\u030Co", "hao", 3},
    NormalizeCase{"lu\u0308", "lv", 5},
    NormalizeCase{"lu\u0308\u0300", "lv", 4},
    NormalizeCase{"lu\u0300\u0308", "lu\u0300\u0308", 5},  // marks the other way round: not ǜ
    // A marked letter outside the table stays whole, and gives no tone.
    NormalizeCase{"e\u0302\u0304", "e\u0302\u0304", 5},
    NormalizeCase{"ba\u0323", "ba\u0323", 5},
    NormalizeCase{"", "", 5}));

struct PinyinDigitCase {
    const char* text;
    std::optional<Syllable> result;
};

class MandarinPinyinDigitForm : public ::testing::TestWithParam<PinyinDigitCase> {};

TEST_P(MandarinPinyinDigitForm, ParsesLettersAndOneToneDigit) {
    const auto& c = GetParam();
    EXPECT_EQ(MandarinPinyinNormalizer::parseDigitForm(c.text), c.result) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MandarinPinyinDigitForm, ::testing::Values(
    PinyinDigitCase{"hao3", Syllable{"hao", 3, false}},
    PinyinDigitCase{"Lü4", Syllable{"lv", 4, false}},
    PinyinDigitCase{"LU\u03082", Syllable{"lv", 2, false}},  // a decomposed Ü
    PinyinDigitCase{"nv3", Syllable{"nv", 3, false}},
    PinyinDigitCase{"ZI4", Syllable{"zi", 4, false}},
    PinyinDigitCase{"de5", Syllable{"de", 5, false}},
    PinyinDigitCase{"zhuang1", Syllable{"zhuang", 1, false}},
    PinyinDigitCase{"", std::nullopt},
    PinyinDigitCase{"hao", std::nullopt},
    PinyinDigitCase{"hao0", std::nullopt},
    PinyinDigitCase{"hao6", std::nullopt},
    PinyinDigitCase{"hao33", std::nullopt},
    PinyinDigitCase{"hao\uFF13", std::nullopt},  // a full-width 3 is not a tone digit
    PinyinDigitCase{"hao3\u0301", std::nullopt},  // nor a 3 carrying a mark
    PinyinDigitCase{"3", std::nullopt},
    PinyinDigitCase{"hǎo3", std::nullopt},
    PinyinDigitCase{"hao 3", std::nullopt},
    PinyinDigitCase{"ha-o3", std::nullopt},
    PinyinDigitCase{"ê3", std::nullopt},
    PinyinDigitCase{"\u0130n3", std::nullopt}));  // İ lower-cases to i and a combining dot

TEST(MandarinPinyinReadings, EveryDictionaryReadingInBothSpellingsAndAsADigitForm) {
    const auto readings = mandarin_test::dictionaryReadings();
    ASSERT_GT(readings.size(), 1000u);
    for (const auto& reading : readings) {
        const Syllable expected{reading.base, reading.tone, false};
        EXPECT_EQ(MandarinPinyinNormalizer::normalize(reading.marked), expected) << reading.marked;
        // Letters outside the table (ê̄) come back as written, here decomposed.
        const auto decomposed = MandarinPinyinNormalizer::normalize(reading.decomposed);
        EXPECT_TRUE(platform::foundation::Text::canonicallyEquivalent(decomposed.base, reading.base)) << reading.marked;
        EXPECT_EQ(decomposed.tone, reading.tone) << reading.marked;
        EXPECT_FALSE(decomposed.erhua);
        if (reading.base.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
            EXPECT_EQ(MandarinPinyinNormalizer::parseDigitForm(reading.base + std::to_string(reading.tone)), expected) << reading.base;
        }
    }
}

}  // namespace
}  // namespace aurivox
