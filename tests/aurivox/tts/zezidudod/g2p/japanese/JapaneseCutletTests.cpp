#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseCutlet.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using Word = JapaneseCutlet::Word;
using Token = JapaneseCutlet::Token;

struct TextCase {
    const char* input;
    const char* expected;
};

std::optional<std::string_view> optionalText(const char* text) {
    return text ? std::optional<std::string_view>(text) : std::nullopt;
}

// Half-width folding.

class JapaneseCutletFolding : public testing::TestWithParam<TextCase> {};

TEST_P(JapaneseCutletFolding, FoldsOnlyHalfWidthKatakanaAndPunctuation) {
    EXPECT_EQ(JapaneseCutlet::foldingHalfWidthForms(GetParam().input), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletFolding, testing::Values(
    TextCase{"ｶﾞｷﾞ", "ガギ"},  // separate sound marks are composed
    TextCase{"ﾊﾟﾝ｡", "パン。"},
    TextCase{"ｺﾝﾆﾁﾊ､世界ｰ", "コンニチハ、世界ー"},
    TextCase{"ＡＢＣ１２３", "ＡＢＣ１２３"},  // full-width Latin and digits stay
    TextCase{"～3", "〜3"},
    TextCase{"1～３", "1〜３"},
    TextCase{"～٣", "〜٣"},
    TextCase{"～²", "～²"},  // a superscript is not a decimal digit
    TextCase{"～a", "～a"},
    TextCase{"a～", "a～"},
    TextCase{"", ""}));

// Preparing text for the tokenizer.

class JapaneseCutletNormalize : public testing::TestWithParam<TextCase> {};

TEST_P(JapaneseCutletNormalize, PreparesTextForTheTokenizer) {
    EXPECT_EQ(JapaneseCutlet::normalize(GetParam().input), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletNormalize, testing::Values(
    TextCase{"1〜3", " いちから さん"},
    TextCase{"1～3", " いちから さん"},
    TextCase{"〜a", "〜a"},
    TextCase{"～a", "~a"},  // compatibility composition
    TextCase{"3個", " さん個"},
    TextCase{"２０２４年", " にせんにじゅうよん年"},
    TextCase{"x12y", "x じゅうにy"},
    TextCase{"09012345678", " ゼロきゅうゼロいちにさんよんごろくななはち"},  // too long for one number
    TextCase{"①", " いち"},
    TextCase{"ｶﾞｯｺｳ", "ガッコウ"},
    TextCase{"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ", "クシストヌハヒフヘホムラリルレロ"},
    TextCase{"", ""}));

// Kana conversion and small predicates.

TEST(JapaneseCutlet, KatakanaToHiraganaLowersOnlyTheSmallAToSmallKeRange) {
    const std::vector<TextCase> cases{
        {"カタカナ", "かたかな"},   {"ァヶ", "ぁゖ"},   {"ヴヵ", "ゔゕ"},
        {"ラーメン", "らーめん"},  // the long-vowel mark stays
        {"ヷヸヹヺヽヾ", "ヷヸヹヺヽヾ"}, {"abc漢字ひら", "abc漢字ひら"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(JapaneseCutlet::katakanaToHiragana(input), expected) << input;
    }
}

TEST(JapaneseCutlet, DecimalDigitIsOneScalarOfDecimalType) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"3", true},  {"３", true},   {"٣", true},  {"²", false}, {"三", false},
        {"33", false}, {"3\uFE0F\u20E3", false},  // the keycap is one character of three scalars
        {"", false},  {"a", false},
    };
    for (const auto& [character, expected] : cases) {
        EXPECT_EQ(JapaneseCutlet::isDecimalDigit(character), expected) << character;
    }
}

TEST(JapaneseCutlet, AddDakutenPairsTheTwentyVoicelessKana) {
    const auto plain = platform::foundation::Text::characters("かきくけこさしすせそたちつてとはひふへほ");
    const auto voiced = platform::foundation::Text::characters("がぎぐげござじずぜぞだぢづでどばびぶべぼ");
    ASSERT_EQ(plain.size(), 20u);
    for (size_t index = 0; index < plain.size(); ++index) {
        EXPECT_EQ(JapaneseCutlet::addDakuten(plain[index]), voiced[index]) << plain[index];
    }
    for (const char* other : {"あ", "が", "カ", "ぱ", "ん", ""}) {
        EXPECT_EQ(JapaneseCutlet::addDakuten(other), std::nullopt) << other;
    }
}

TEST(JapaneseCutlet, KanaTableHoldsKanaPairsAndPunctuation) {
    const auto& table = JapaneseCutlet::kanaTable();
    EXPECT_EQ(table.size(), 189u);
    const std::vector<TextCase> samples{
        {"が", "ɡa"},  {"き", "kʲi"}, {"す", "sɨ"},  {"ざ", "ʣa"},  {"ち", "ʨi"}, {"つ", "ʦɨ"},
        {"じ", "ʥi"},  {"に", "ɲi"},  {"ひ", "çi"},  {"ふ", "ɸɯ"},  {"ら", "ɾa"}, {"わ", "βa"},
        {"を", "o"},   {"ゔ", "vɯ"},  {"ゖ", "ke"},  {"ヺ", "vo"},  {"いぇ", "je"}, {"くぁ", "kᵝa"},
        {"ぐぉ", "ɡᵝo"}, {"つぃ", "ʦʲi"}, {"とぅ", "tɯ"}, {"ふゅ", "ɸʲɨ"}, {"ゔゅ", "bʲɨ"}, {"ゔょ", "bʲo"},
    };
    for (const auto& [kana, ipa] : samples) {
        ASSERT_TRUE(table.contains(kana)) << kana;
        EXPECT_EQ(table.at(kana), ipa) << kana;
    }
}

// Character-by-character reading goes straight through the table, punctuation included.
TEST(JapaneseCutlet, PunctuationEntriesThroughCharacterByCharacterReading) {
    const std::vector<TextCase> marks{
        {"。", "."},  {"、", ","},  {"？", "?"},  {"！", "!"},  {"「", "“"},  {"」", "”"},  {"『", "“"},
        {"』", "”"},  {"：", ":"},  {"；", ";"},  {"（", "("},  {"）", ")"},  {"《", "("},  {"》", ")"},
        {"【", "["},  {"】", "]"},  {"・", " "},  {"，", ","},  {"～", "—"},  {"〜", "—"},  {"—", "—"},
        {"«", "“"},   {"»", "”"},   {"\u309A", ""}, {"\u3099", ""},
    };
    for (const auto& [mark, value] : marks) {
        EXPECT_EQ(JapaneseCutlet::romajiWord(Word{.surface = mark, .hira = "", .charType = 3}), value) << mark;
    }
}

// One kana in context.

struct MappingCase {
    const char* previous;  // nullptr: none
    const char* current;
    const char* next;      // nullptr: none
    const char* phonemes;
};

class JapaneseCutletSingleMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(JapaneseCutletSingleMapping, ReadsOneKanaInContext) {
    const auto& c = GetParam();
    EXPECT_EQ(JapaneseCutlet::singleMapping(optionalText(c.previous), c.current, optionalText(c.next)), c.phonemes)
        << (c.previous ? c.previous : "-") << " " << c.current << " " << (c.next ? c.next : "-");
}

INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletSingleMapping, testing::Values(
    // Pairs: nothing at the first kana, the pair at the second.
    MappingCase{nullptr, "き", "ゃ", ""},
    MappingCase{"き", "ゃ", nullptr, "kʲa"},
    MappingCase{"う", "ぃ", "す", "βi"},
    MappingCase{"ゔ", "ゅ", nullptr, "bʲɨ"},
    // A small kana without a pair entry lends its vowel to the kana before it.
    MappingCase{nullptr, "で", "ぇ", "de"},
    MappingCase{"で", "ぇ", nullptr, ""},
    MappingCase{nullptr, "す", "ぃ", "si"},
    MappingCase{nullptr, "っ", "ゃ", ""},
    MappingCase{nullptr, "ぃ", nullptr, ""},
    MappingCase{nullptr, "ゎ", nullptr, "βa"},  // not one of the small kana that combine
    // Geminate and long vowel.
    MappingCase{"が", "っ", "こ", "ʔ"},
    MappingCase{nullptr, "っ", nullptr, "ʔ"},
    MappingCase{"ら", "ー", "め", "ː"},
    // The moraic nasal.
    MappingCase{"し", "ん", "ば", "m"},
    MappingCase{"さ", "ん", "ぽ", "m"},
    MappingCase{"さ", "ん", "ま", "m"},
    MappingCase{"さ", "ん", "か", "ŋ"},
    MappingCase{"さ", "ん", "ぎ", "ŋ"},
    MappingCase{"こ", "ん", "に", "ɲ"},
    MappingCase{"こ", "ん", "ち", "ɲ"},
    MappingCase{"こ", "ん", "じ", "ɲ"},
    MappingCase{"こ", "ん", "た", "n"},
    MappingCase{"こ", "ん", "な", "n"},
    MappingCase{"こ", "ん", "ど", "n"},
    MappingCase{"こ", "ん", "ら", "n"},
    MappingCase{"こ", "ん", "ず", "n"},
    MappingCase{"こ", "ん", "ざ", "ɴ"},  // ʣ is not z
    MappingCase{"こ", "ん", "さ", "ɴ"},
    MappingCase{"こ", "ん", "あ", "ɴ"},
    MappingCase{"こ", "ん", "ー", "ɴ"},  // no entry
    MappingCase{"こ", "ん", "・", "ɴ"},
    MappingCase{"こ", "ん", nullptr, "ɴ"},
    // Iteration marks.
    MappingCase{"か", "ゝ", nullptr, "ka"},
    MappingCase{"か", "ヽ", nullptr, "ka"},
    MappingCase{nullptr, "ゝ", nullptr, ""},
    MappingCase{"漢", "ゝ", nullptr, ""},
    MappingCase{"か", "ゞ", nullptr, "ɡa"},
    MappingCase{"あ", "ゞ", nullptr, ""},
    MappingCase{nullptr, "ゞ", nullptr, ""},
    MappingCase{"か", "々", nullptr, ""},
    MappingCase{"か", "〃", nullptr, ""},
    MappingCase{"か", "ヾ", nullptr, ""},  // not an iteration mark here, and not in the table
    // Plain kana, and spellings with combining sound marks.
    MappingCase{nullptr, "ヷ", nullptr, "va"},
    MappingCase{nullptr, "漢", nullptr, ""},
    MappingCase{nullptr, "か\u3099", nullptr, "ɡa"},
    MappingCase{"か", "ゝ\u3099", nullptr, "ɡa"},
    MappingCase{"き\u3099", "ゃ", nullptr, "ɡʲa"}));

// Words.

struct WordCase {
    Word word;
    const char* phonemes;
};

class JapaneseCutletRomajiWord : public testing::TestWithParam<WordCase> {};

TEST_P(JapaneseCutletRomajiWord, ReadsTheWordByItsCategory) {
    EXPECT_EQ(JapaneseCutlet::romajiWord(GetParam().word), GetParam().phonemes) << GetParam().word.surface;
}

INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletRomajiWord, testing::Values(
    WordCase{{"ABC", "", 0}, "ABC"},
    WordCase{{"ok", "おけ", 6}, "ok"},  // ASCII wins over the reading
    WordCase{{"a\r\nb", "", 2}, "a\r\nb"},
    WordCase{{"", "か", 6}, ""},
    WordCase{{"東京", "とうきょう", 2}, ""},
    WordCase{{"東京", "とうきょう", 6}, "toɯkʲoɯ"},
    WordCase{{"学校", "がっこう", 6}, "ɡaʔkoɯ"},
    WordCase{{"ラーメン", "らーめん", 6}, "ɾaːmeɴ"},
    WordCase{{"新聞", "しんぶん", 6}, "ɕimbɯɴ"},
    WordCase{{"こんにちは", "こんにちは", 6}, "koɲɲiʨiha"},
    WordCase{{"いすゞ", "いすゞ", 6}, "isɨzɨ"},
    WordCase{{"かな。", "", 3}, "kana."},
    WordCase{{"漢字か", "", 3}, "漢字ka"},  // characters without an entry are kept
    WordCase{{"きゃ", "", 3}, "kʲija"}));    // no pairs character by character

// Grouping and spacing.

std::vector<Word> kanaWords(std::initializer_list<const char*> kana, int charType = 6) {
    std::vector<Word> words;
    for (const char* text : kana) words.push_back(Word{.surface = text, .hira = text, .charType = charType});
    return words;
}

TEST(JapaneseCutletRomajiTokens, DictionaryWordsJoinSoTheNasalAssimilatesAcrossThem) {
    const auto words = kanaWords({"しん", "ぶん"});
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"しんぶん"}), (std::vector<Token>{{"ɕimbɯɴ", true}}));
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {}), (std::vector<Token>{{"ɕiɴ", true}, {"bɯɴ", true}}));
}

TEST(JapaneseCutletRomajiTokens, TheLongestDictionaryRunOfOneCategoryWins) {
    const auto words = kanaWords({"か", "き", "く"});
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"かき", "かきく"}), (std::vector<Token>{{"kakʲikɯ", true}}));
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"かき", "きく"}),
              (std::vector<Token>{{"kakʲi", true}, {"kɯ", true}}));
    // Only runs that start at the current word count.
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"きく"}),
              (std::vector<Token>{{"ka", true}, {"kʲikɯ", true}}));

    auto mixed = words;
    mixed[1].charType = 3;
    EXPECT_EQ(JapaneseCutlet::romajiTokens(mixed, {"かき", "かきく"}),
              (std::vector<Token>{{"ka", true}, {"kʲi", true}, {"kɯ", true}}));
}

TEST(JapaneseCutletRomajiTokens, GroupsOnLongTextsAsOnShortOnes) {
    const std::vector<Word> words = kanaWords({"か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か",
                                               "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か",
                                               "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か",
                                               "か", "か", "か", "か"});
    std::string all;
    for (const auto& word : words) all += word.surface;
    const auto whole = JapaneseCutlet::romajiTokens(words, {all, "かか"});
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].surface.size(), 80u);
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"かか"}), std::vector<Token>(20, Token{"kaka", true}));
}

TEST(JapaneseCutletRomajiTokens, BracketsQuotesAndPunctuationSetTheSpaces) {
    const auto words = kanaWords({"それ", "「", "ね", "」", "と", "（", "あ", "）", "・", "い", "。"});
    const std::vector<Token> expected{
        {"soɾe", true}, {"“", false}, {"ne", false}, {"”", true},
        {"to", true},   {"(", false}, {"a", false},  {")", true},
        {" ", false},   {"i", false}, {".", true},
    };
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {}), expected);
}

TEST(JapaneseCutletRomajiTokens, LatinQuotesAndFirstWordsHaveNoTokenBefore) {
    const std::vector<Word> words{{"«", "«", 6}, {"ok", "", 0}, {"»", "»", 6}, {"!", "!", 6}};
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {}),
              (std::vector<Token>{{"“", false}, {"ok", false}, {"”", false}, {"!", true}}));
    EXPECT_EQ(JapaneseCutlet::romajiTokens(kanaWords({"。"}), {}), (std::vector<Token>{{".", true}}));
    EXPECT_TRUE(JapaneseCutlet::romajiTokens({}, {"か"}).empty());
}

TEST(JapaneseCutletRomajiTokens, SmallTsuLeftByCharacterReadingIsDropped) {
    EXPECT_EQ(JapaneseCutlet::romajiTokens({{"あっ", "", 3}, {"がっ", "がっ", 6}}, {}),
              (std::vector<Token>{{"a", true}, {"ɡaʔ", true}}));
}

// Spaces around the geminate.

class JapaneseCutletGlottalStop : public testing::TestWithParam<TextCase> {};

TEST_P(JapaneseCutletGlottalStop, JoinsTheGeminateToItsNeighbours) {
    EXPECT_EQ(JapaneseCutlet::removingSpacesAroundGlottalStop(GetParam().input), GetParam().expected)
        << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletGlottalStop, testing::Values(
    TextCase{"iʔ ta", "iʔta"},
    TextCase{"a ʔ", "aʔ"},
    TextCase{"a ʔta", "aʔta"},
    TextCase{"aʔ ʔb", "aʔʔb"},
    TextCase{"ʔ ", "ʔ"},
    TextCase{" ʔa", " ʔa"},  // nothing before the space
    TextCase{"a  ʔ", "a ʔ"},  // only the space next to it
    TextCase{"! ʔ", "! ʔ"},  TextCase{"\" ʔ", "\" ʔ"}, TextCase{", ʔ", ", ʔ"}, TextCase{". ʔa", ". ʔa"},
    TextCase{": ʔ", ": ʔ"},  TextCase{"; ʔ", "; ʔ"},   TextCase{"? ʔ", "? ʔ"}, TextCase{"» ʔ", "» ʔ"},
    TextCase{"— ʔ", "— ʔ"},  TextCase{"… ʔ", "… ʔ"},   TextCase{"” ʔ", "” ʔ"},
    TextCase{"ʔ «", "ʔ «"},  TextCase{"ʔ \"a", "ʔ \"a"}, TextCase{"ʔ “", "ʔ “"},
    TextCase{"ʔ »", "ʔ»"},
    TextCase{"a b", "a b"},
    TextCase{"", ""}));

}  // namespace
}  // namespace aurivox
