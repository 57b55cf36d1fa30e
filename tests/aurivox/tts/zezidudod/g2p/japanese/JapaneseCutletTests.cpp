/*
 * Pins the steps that turn Japanese text into phonemes, one at a time: folding half-width forms,
 * spelling out numbers, reading a kana among its neighbours, reading a word by its character
 * category, joining words into spaced tokens, and closing the gaps around a glottal stop. The
 * steps are static functions whose only shared data is a constant kana table, so tests can run in
 * any order. Words are built by hand with a surface, a hiragana reading and a category number,
 * which keeps a tokenizer out of these tests.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseCutlet.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using JapaneseCutletWord = JapaneseCutlet::Word;
using JapaneseCutletToken = JapaneseCutlet::Token;

// Input and expected text for several suites; the table tests reuse it for a kana or mark and its
// phonemes.
struct JapaneseCutletTextCase {
    const char* input;
    const char* expected;
};

// A null pointer has to become an empty optional before a string_view is made from it, as building
// one from null is undefined. The views point at string literals, so they stay valid for the whole
// call.
std::optional<std::string_view> optionalText(const char* text) {
    return text ? std::optional<std::string_view>(text) : std::nullopt;
}

// Half-width folding.

class JapaneseCutletFolding : public ::testing::TestWithParam<JapaneseCutletTextCase> {};

// The result is compared as exact text, so a sound mark left as a separate scalar fails even where
// it would look the same on screen.
TEST_P(JapaneseCutletFolding, FoldsOnlyHalfWidthKatakanaAndPunctuation) {
    EXPECT_EQ(JapaneseCutlet::foldingHalfWidthForms(GetParam().input), GetParam().expected) << GetParam().input;
}

// The full-width tilde turns into a wave dash only when a decimal digit of any script comes right
// after it: "～3" and "～٣" change, while "～²", "～a" and a tilde at the end stay. What stands before
// it plays no part, as "～3" has nothing there.
INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletFolding, ::testing::Values(
    JapaneseCutletTextCase{"ｶﾞｷﾞ", "ガギ"},  // separate sound marks are composed
    JapaneseCutletTextCase{"ﾊﾟﾝ｡", "パン。"},
    JapaneseCutletTextCase{"ｺﾝﾆﾁﾊ､世界ｰ", "コンニチハ、世界ー"},
    JapaneseCutletTextCase{"ＡＢＣ１２３", "ＡＢＣ１２３"},  // full-width Latin and digits stay
    JapaneseCutletTextCase{"～3", "〜3"},
    JapaneseCutletTextCase{"1～３", "1〜３"},
    JapaneseCutletTextCase{"～٣", "〜٣"},
    JapaneseCutletTextCase{"～²", "～²"},  // a superscript is not a decimal digit
    JapaneseCutletTextCase{"～a", "～a"},
    JapaneseCutletTextCase{"a～", "a～"},
    JapaneseCutletTextCase{"", ""}));

// Preparing text for the tokenizer.

class JapaneseCutletNormalize : public ::testing::TestWithParam<JapaneseCutletTextCase> {};

// Covers folding, compatibility composition and number reading together, so a row can depend on
// the order of these steps.
TEST_P(JapaneseCutletNormalize, PreparesTextForTheTokenizer) {
    EXPECT_EQ(JapaneseCutlet::normalize(GetParam().input), GetParam().expected) << GetParam().input;
}

// A number is spelled out with one space before it and none after: "x12y" gives "x じゅうにy". In
// "1〜3" the dash before the digit is read から, giving " いち", "から", " さん". The full-width tilde must
// be recognised before compatibility composition, which turns a remaining ～ into a plain ~, as in
// "～a". Composition in turn comes before number reading, or ① would not be read as 1.
INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletNormalize, ::testing::Values(
    JapaneseCutletTextCase{"1〜3", " いちから さん"},
    JapaneseCutletTextCase{"1～3", " いちから さん"},
    JapaneseCutletTextCase{"〜a", "〜a"},
    JapaneseCutletTextCase{"～a", "~a"},  // compatibility composition
    JapaneseCutletTextCase{"3個", " さん個"},
    JapaneseCutletTextCase{"２０２４年", " にせんにじゅうよん年"},
    JapaneseCutletTextCase{"x12y", "x じゅうにy"},
    JapaneseCutletTextCase{"09012345678", " ゼロきゅうゼロいちにさんよんごろくななはち"},  // too long for one number
    JapaneseCutletTextCase{"①", " いち"},
    JapaneseCutletTextCase{"ｶﾞｯｺｳ", "ガッコウ"},
    JapaneseCutletTextCase{"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ", "クシストヌハヒフヘホムラリルレロ"},
    JapaneseCutletTextCase{"", ""}));

// Kana conversion and small predicates.

TEST(JapaneseCutlet, KatakanaToHiraganaLowersOnlyTheSmallAToSmallKeRange) {
    // The range ァ to ヶ (U+30A1 to U+30F6) maps to hiragana by subtracting 0x60, so ァ becomes ぁ
    // (U+3041). The long-vowel mark, ヷ and the iteration marks lie above the range and have to
    // pass through unchanged; ヷ would land on an unassigned code point.
    const std::vector<JapaneseCutletTextCase> cases{
        {"カタカナ", "かたかな"},   {"ァヶ", "ぁゖ"},   {"ヴヵ", "ゔゕ"},
        {"ラーメン", "らーめん"},  // the long-vowel mark stays
        {"ヷヸヹヺヽヾ", "ヷヸヹヺヽヾ"}, {"abc漢字ひら", "abc漢字ひら"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(JapaneseCutlet::katakanaToHiragana(input), expected) << input;
    }
}

// Numeric look is not enough: ² and 三 have numeric values but are not decimal digits, whereas the
// Arabic-Indic ٣ is one. Text of more than one scalar fails, which excludes "33" as well as the
// keycap.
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
    // A fatal check, because the loop pairs the two lists by position and a different split of the
    // text would make those pairs meaningless.
    ASSERT_EQ(plain.size(), 20u);
    for (size_t index = 0; index < plain.size(); ++index) {
        EXPECT_EQ(JapaneseCutlet::addDakuten(plain[index]), voiced[index]) << plain[index];
    }
    // An already voiced kana, katakana, a half-voiced kana, a kana with no voiced partner and
    // empty text give no value. The ゞ mark relies on this: after あ it has nothing to voice and
    // reads as empty.
    for (const char* other : {"あ", "が", "カ", "ぱ", "ん", ""}) {
        EXPECT_EQ(JapaneseCutlet::addDakuten(other), std::nullopt) << other;
    }
}

// The size is exact, so adding or removing an entry means changing the number here as well. Keys
// can be two kana long, such as いぇ, and those pairs are looked up as a unit.
TEST(JapaneseCutlet, KanaTableHoldsKanaPairsAndPunctuation) {
    const auto& table = JapaneseCutlet::kanaTable();
    EXPECT_EQ(table.size(), 189u);
    const std::vector<JapaneseCutletTextCase> samples{
        {"が", "ɡa"},  {"き", "kʲi"}, {"す", "sɨ"},  {"ざ", "ʣa"},  {"ち", "ʨi"}, {"つ", "ʦɨ"},
        {"じ", "ʥi"},  {"に", "ɲi"},  {"ひ", "çi"},  {"ふ", "ɸɯ"},  {"ら", "ɾa"}, {"わ", "βa"},
        {"を", "o"},   {"ゔ", "vɯ"},  {"ゖ", "ke"},  {"ヺ", "vo"},  {"いぇ", "je"}, {"くぁ", "kᵝa"},
        {"ぐぉ", "ɡᵝo"}, {"つぃ", "ʦʲi"}, {"とぅ", "tɯ"}, {"ふゅ", "ɸʲɨ"}, {"ゔゅ", "bʲɨ"}, {"ゔょ", "bʲo"},
    };
    for (const auto& [kana, ipa] : samples) {
        // Stops the test with the name of the kana when it is missing, before at() would throw
        // without naming it.
        ASSERT_TRUE(table.contains(kana)) << kana;
        EXPECT_EQ(table.at(kana), ipa) << kana;
    }
}

// Character-by-character reading goes straight through the table, punctuation included.
TEST(JapaneseCutlet, PunctuationEntriesThroughCharacterByCharacterReading) {
    // Category 3 with an empty reading makes romajiWord look up the surface one character at a
    // time. The two combining sound marks have entries with empty text, so on their own they
    // vanish instead of being kept like unknown characters.
    const std::vector<JapaneseCutletTextCase> marks{
        {"。", "."},  {"、", ","},  {"？", "?"},  {"！", "!"},  {"「", "“"},  {"」", "”"},  {"『", "“"},
        {"』", "”"},  {"：", ":"},  {"；", ";"},  {"（", "("},  {"）", ")"},  {"《", "("},  {"》", ")"},
        {"【", "["},  {"】", "]"},  {"・", " "},  {"，", ","},  {"～", "—"},  {"〜", "—"},  {"—", "—"},
        {"«", "“"},   {"»", "”"},   {"\u309A", ""}, {"\u3099", ""},
    };
    for (const auto& [mark, value] : marks) {
        EXPECT_EQ(JapaneseCutlet::romajiWord(JapaneseCutletWord{.surface = mark, .hira = "", .charType = 3}), value) << mark;
    }
}

// One kana in context.

struct JapaneseCutletMappingCase {
    const char* previous;  // nullptr: none
    const char* current;
    const char* next;      // nullptr: none
    const char* phonemes;
};

class JapaneseCutletSingleMapping : public ::testing::TestWithParam<JapaneseCutletMappingCase> {};

// The result is what the current kana adds by itself, so a word's phonemes come from joining the
// results from left to right. A pair must therefore be given at one of its two kana and left empty
// at the other.
TEST_P(JapaneseCutletSingleMapping, ReadsOneKanaInContext) {
    const auto& c = GetParam();
    EXPECT_EQ(JapaneseCutlet::singleMapping(optionalText(c.previous), c.current, optionalText(c.next)), c.phonemes)
        << (c.previous ? c.previous : "-") << " " << c.current << " " << (c.next ? c.next : "-");
}

// For きゃ the first call returns nothing and the second "kʲa". For すぃ, which has no entry, す
// returns "si", its consonant with the borrowed vowel, and ぃ returns nothing. The nasal looks at
// the phonemes of the next kana and not at its row: た gives n but ち, which starts with ʨ, gives ɲ.
// A mark such as ゞ repeats the kana before it with voicing, so か gives "ɡa". A kana written with a
// separate sound mark counts as the composed one.
INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletSingleMapping, ::testing::Values(
    // Pairs: nothing at the first kana, the pair at the second.
    JapaneseCutletMappingCase{nullptr, "き", "ゃ", ""},
    JapaneseCutletMappingCase{"き", "ゃ", nullptr, "kʲa"},
    JapaneseCutletMappingCase{"う", "ぃ", "す", "βi"},
    JapaneseCutletMappingCase{"ゔ", "ゅ", nullptr, "bʲɨ"},
    // A small kana without a pair entry lends its vowel to the kana before it.
    JapaneseCutletMappingCase{nullptr, "で", "ぇ", "de"},
    JapaneseCutletMappingCase{"で", "ぇ", nullptr, ""},
    JapaneseCutletMappingCase{nullptr, "す", "ぃ", "si"},
    JapaneseCutletMappingCase{nullptr, "っ", "ゃ", ""},
    JapaneseCutletMappingCase{nullptr, "ぃ", nullptr, ""},
    JapaneseCutletMappingCase{nullptr, "ゎ", nullptr, "βa"},  // not one of the small kana that combine
    // Geminate and long vowel.
    JapaneseCutletMappingCase{"が", "っ", "こ", "ʔ"},
    JapaneseCutletMappingCase{nullptr, "っ", nullptr, "ʔ"},
    JapaneseCutletMappingCase{"ら", "ー", "め", "ː"},
    // The moraic nasal.
    JapaneseCutletMappingCase{"し", "ん", "ば", "m"},
    JapaneseCutletMappingCase{"さ", "ん", "ぽ", "m"},
    JapaneseCutletMappingCase{"さ", "ん", "ま", "m"},
    JapaneseCutletMappingCase{"さ", "ん", "か", "ŋ"},
    JapaneseCutletMappingCase{"さ", "ん", "ぎ", "ŋ"},
    JapaneseCutletMappingCase{"こ", "ん", "に", "ɲ"},
    JapaneseCutletMappingCase{"こ", "ん", "ち", "ɲ"},
    JapaneseCutletMappingCase{"こ", "ん", "じ", "ɲ"},
    JapaneseCutletMappingCase{"こ", "ん", "た", "n"},
    JapaneseCutletMappingCase{"こ", "ん", "な", "n"},
    JapaneseCutletMappingCase{"こ", "ん", "ど", "n"},
    JapaneseCutletMappingCase{"こ", "ん", "ら", "n"},
    JapaneseCutletMappingCase{"こ", "ん", "ず", "n"},
    JapaneseCutletMappingCase{"こ", "ん", "ざ", "ɴ"},  // ʣ is not z
    JapaneseCutletMappingCase{"こ", "ん", "さ", "ɴ"},
    JapaneseCutletMappingCase{"こ", "ん", "あ", "ɴ"},
    JapaneseCutletMappingCase{"こ", "ん", "ー", "ɴ"},  // no entry
    JapaneseCutletMappingCase{"こ", "ん", "・", "ɴ"},
    JapaneseCutletMappingCase{"こ", "ん", nullptr, "ɴ"},
    // Iteration marks.
    JapaneseCutletMappingCase{"か", "ゝ", nullptr, "ka"},
    JapaneseCutletMappingCase{"か", "ヽ", nullptr, "ka"},
    JapaneseCutletMappingCase{nullptr, "ゝ", nullptr, ""},
    JapaneseCutletMappingCase{"漢", "ゝ", nullptr, ""},
    JapaneseCutletMappingCase{"か", "ゞ", nullptr, "ɡa"},
    JapaneseCutletMappingCase{"あ", "ゞ", nullptr, ""},
    JapaneseCutletMappingCase{nullptr, "ゞ", nullptr, ""},
    JapaneseCutletMappingCase{"か", "々", nullptr, ""},
    JapaneseCutletMappingCase{"か", "〃", nullptr, ""},
    JapaneseCutletMappingCase{"か", "ヾ", nullptr, ""},  // not an iteration mark here, and not in the table
    // Plain kana, and spellings with combining sound marks.
    JapaneseCutletMappingCase{nullptr, "ヷ", nullptr, "va"},
    JapaneseCutletMappingCase{nullptr, "漢", nullptr, ""},
    JapaneseCutletMappingCase{nullptr, "か\u3099", nullptr, "ɡa"},
    JapaneseCutletMappingCase{"か", "ゝ\u3099", nullptr, "ɡa"},
    JapaneseCutletMappingCase{"き\u3099", "ゃ", nullptr, "ɡʲa"}));

// Words.

struct WordCase {
    // The braces in the rows below fill surface, reading and category, in that order.
    JapaneseCutletWord word;
    const char* phonemes;
};

class JapaneseCutletRomajiWord : public ::testing::TestWithParam<WordCase> {};

// An all-ASCII surface is returned before the category is looked at. After that, category 6 uses
// the reading, 3 goes through the surface by character, and 2 gives nothing even when a reading is
// present.
TEST_P(JapaneseCutletRomajiWord, ReadsTheWordByItsCategory) {
    EXPECT_EQ(JapaneseCutlet::romajiWord(GetParam().word), GetParam().phonemes) << GetParam().word.surface;
}

// With category 6, がっこう is read in context as ɡa, ʔ, ko, ɯ. With category 3 neighbours are
// ignored, so きゃ becomes "kʲi" plus "ja" and not "kʲa". An empty surface gives empty text although
// the reading is か.
INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletRomajiWord, ::testing::Values(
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

std::vector<JapaneseCutletWord> kanaWords(std::initializer_list<const char*> kana, int charType = 6) {
    // Surface and reading are the same text, so the results below depend on grouping and kana
    // context and not on a difference between the two.
    std::vector<JapaneseCutletWord> words;
    for (const char* text : kana) words.push_back(JapaneseCutletWord{.surface = text, .hira = text, .charType = charType});
    return words;
}

// The second field of a token tells whether a space follows it. Joined, ん sees the ぶ after it and
// becomes m; kept apart, it ends its word and stays ɴ.
TEST(JapaneseCutletRomajiTokens, DictionaryWordsJoinSoTheNasalAssimilatesAcrossThem) {
    const auto words = kanaWords({"しん", "ぶん"});
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"しんぶん"}), (std::vector<JapaneseCutletToken>{{"ɕimbɯɴ", true}}));
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {}), (std::vector<JapaneseCutletToken>{{"ɕiɴ", true}, {"bɯɴ", true}}));
}

// Grouping runs from left to right and doesn't go back. With かき and きく listed, かき is taken at the
// first word, which leaves く alone even though きく would have matched from the second.
TEST(JapaneseCutletRomajiTokens, TheLongestDictionaryRunOfOneCategoryWins) {
    const auto words = kanaWords({"か", "き", "く"});
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"かき", "かきく"}), (std::vector<JapaneseCutletToken>{{"kakʲikɯ", true}}));
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"かき", "きく"}),
              (std::vector<JapaneseCutletToken>{{"kakʲi", true}, {"kɯ", true}}));
    // Only runs that start at the current word count.
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"きく"}),
              (std::vector<JapaneseCutletToken>{{"ka", true}, {"kʲikɯ", true}}));

    // Only the category of the middle word changes; its phonemes are "kʲi" either way. Both listed
    // runs now cross a change of category, so neither may join.
    auto mixed = words;
    mixed[1].charType = 3;
    EXPECT_EQ(JapaneseCutlet::romajiTokens(mixed, {"かき", "かきく"}),
              (std::vector<JapaneseCutletToken>{{"ka", true}, {"kʲi", true}, {"kɯ", true}}));
}

// The list has 40 words. Joined whole they give "ka" 40 times, which is 80 bytes, and with only かか
// listed they pair up into 20 tokens.
TEST(JapaneseCutletRomajiTokens, GroupsOnLongTextsAsOnShortOnes) {
    const std::vector<JapaneseCutletWord> words = kanaWords({"か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か",
                                               "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か",
                                               "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か", "か",
                                               "か", "か", "か", "か"});
    std::string all;
    for (const auto& word : words) all += word.surface;
    const auto whole = JapaneseCutlet::romajiTokens(words, {all, "かか"});
    // Fatal, as the next check reads the first token.
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].surface.size(), 80u);
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {"かか"}), std::vector<JapaneseCutletToken>(20, JapaneseCutletToken{"kaka", true}));
}

// An opening mark has no space after it, and the word before a closing mark or full stop loses its
// own: それ keeps its space before 「, while ね loses it before 」. The middle dot is itself read as a
// space, so its token adds no second one. The last token still asks for a space.
TEST(JapaneseCutletRomajiTokens, BracketsQuotesAndPunctuationSetTheSpaces) {
    const auto words = kanaWords({"それ", "「", "ね", "」", "と", "（", "あ", "）", "・", "い", "。"});
    const std::vector<JapaneseCutletToken> expected{
        {"soɾe", true}, {"“", false}, {"ne", false}, {"”", true},
        {"to", true},   {"(", false}, {"a", false},  {")", true},
        {" ", false},   {"i", false}, {".", true},
    };
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {}), expected);
}

// Closing marks change the token before them, so they must cope with having none, as the lone 。
// shows. Here » takes the space from "ok", and ! then takes it from ”. No words give no tokens,
// whatever the dictionary holds.
TEST(JapaneseCutletRomajiTokens, LatinQuotesAndFirstWordsHaveNoTokenBefore) {
    const std::vector<JapaneseCutletWord> words{{"«", "«", 6}, {"ok", "", 0}, {"»", "»", 6}, {"!", "!", 6}};
    EXPECT_EQ(JapaneseCutlet::romajiTokens(words, {}),
              (std::vector<JapaneseCutletToken>{{"“", false}, {"ok", false}, {"”", false}, {"!", true}}));
    EXPECT_EQ(JapaneseCutlet::romajiTokens(kanaWords({"。"}), {}), (std::vector<JapaneseCutletToken>{{".", true}}));
    EXPECT_TRUE(JapaneseCutlet::romajiTokens({}, {"か"}).empty());
}

// Category 3 looks at one character at a time and leaves っ as written, and the token step then
// removes it, giving "a". Read in context with category 6, the same kana becomes ʔ and stays.
TEST(JapaneseCutletRomajiTokens, SmallTsuLeftByCharacterReadingIsDropped) {
    EXPECT_EQ(JapaneseCutlet::romajiTokens({{"あっ", "", 3}, {"がっ", "がっ", 6}}, {}),
              (std::vector<JapaneseCutletToken>{{"a", true}, {"ɡaʔ", true}}));
}

// Spaces around the geminate.

class JapaneseCutletGlottalStop : public ::testing::TestWithParam<JapaneseCutletTextCase> {};

// Works on the finished phoneme text, where a space next to ʔ would cut the geminate off from the
// sound it belongs to.
TEST_P(JapaneseCutletGlottalStop, JoinsTheGeminateToItsNeighbours) {
    EXPECT_EQ(JapaneseCutlet::removingSpacesAroundGlottalStop(GetParam().input), GetParam().expected)
        << GetParam().input;
}

// One space on either side of ʔ is removed, so "a  ʔ" keeps the other. A space after punctuation
// or a closing quote stays, as in ". ʔa", and so does one before an opening quote, as in "ʔ «";
// before » it goes. The two ends differ: a leading space with nothing before it stays, while a
// trailing one after ʔ is removed.
INSTANTIATE_TEST_SUITE_P(Cases, JapaneseCutletGlottalStop, ::testing::Values(
    JapaneseCutletTextCase{"iʔ ta", "iʔta"},
    JapaneseCutletTextCase{"a ʔ", "aʔ"},
    JapaneseCutletTextCase{"a ʔta", "aʔta"},
    JapaneseCutletTextCase{"aʔ ʔb", "aʔʔb"},
    JapaneseCutletTextCase{"ʔ ", "ʔ"},
    JapaneseCutletTextCase{" ʔa", " ʔa"},  // nothing before the space
    JapaneseCutletTextCase{"a  ʔ", "a ʔ"},  // only the space next to it
    JapaneseCutletTextCase{"! ʔ", "! ʔ"},  JapaneseCutletTextCase{"\" ʔ", "\" ʔ"}, JapaneseCutletTextCase{", ʔ", ", ʔ"}, JapaneseCutletTextCase{". ʔa", ". ʔa"},
    JapaneseCutletTextCase{": ʔ", ": ʔ"},  JapaneseCutletTextCase{"; ʔ", "; ʔ"},   JapaneseCutletTextCase{"? ʔ", "? ʔ"}, JapaneseCutletTextCase{"» ʔ", "» ʔ"},
    JapaneseCutletTextCase{"— ʔ", "— ʔ"},  JapaneseCutletTextCase{"… ʔ", "… ʔ"},   JapaneseCutletTextCase{"” ʔ", "” ʔ"},
    JapaneseCutletTextCase{"ʔ «", "ʔ «"},  JapaneseCutletTextCase{"ʔ \"a", "ʔ \"a"}, JapaneseCutletTextCase{"ʔ “", "ʔ “"},
    JapaneseCutletTextCase{"ʔ »", "ʔ»"},
    JapaneseCutletTextCase{"a b", "a b"},
    JapaneseCutletTextCase{"", ""}));

}  // namespace
}  // namespace aurivox
