#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2Phonemizer.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2TextCleaner.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using Tokens = std::vector<std::string>;
using WordMap = StyleTTS2Phonemizer::WordMap;

// Lower-case words, and capital letters for spelling; "A", "I", "O" are the compact diphthongs.
WordMap lowerLexicon() {
    return {{"hello", {"h", "ə", "l", "O"}}, {"us", {"ʌ", "s"}}, {"cat", {"k", "æ", "t"}}, {"empty", {}}};
}
WordMap caseSensitiveLexicon() {
    return {{"A", {"A"}},           {"I", {"I"}},           {"U", {"j", "u"}}, {"S", {"ɛ", "s"}},
            {"Z", {"z", "i"}},      {"Q", {"k", "j", "u"}}, {"X", {"ɛ", "k", "s"}},
            {"NASA", {"n", "æ", "s", "ə"}}, {"Bob", {"b", "ɑ", "b"}}};
}

// The scripted G2P: a few words, nothing for the rest, and a failure for "boom".
std::optional<Tokens> scriptedG2P(const std::string& word) {
    if (word == "boom") throw std::runtime_error("decoder exploded");
    if (word == "ABCDEF") return Tokens{"A", "b", "k"};
    if (word == "well-known") return Tokens{"w", "ɛ", "l", "n", "O", "n"};
    if (word == "toy") return Tokens{"t", "Y"};
    if (word == "nothing") return Tokens{};
    return std::nullopt;
}

StyleTTS2Phonemizer fixture() { return StyleTTS2Phonemizer(lowerLexicon(), caseSensitiveLexicon(), scriptedG2P); }

TEST(StyleTTS2PhonemizerTest, WordsResolveByOverridesLexiconLettersAndG2P) {
    const auto phonemizer = fixture();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AI", "eɪ aɪ"},                   // letter names, before any lookup
        {"US", "ju ɛs"},                   // not the pronoun
        {"us", "ʌs"},                      // lower case: the lexicon's word
        {"Us", "ʌs"},                      // by its key
        {"hello", "həloʊ"},                // shorthand expanded
        {"Hello", "həloʊ"},                // lower-case key
        {"Bob", "bɑb"},                    // the exact form first
        {"ZQX", "zi kju ɛks"},             // 2 to 5 capitals spelled
        {"NASA", "næsə"},                  // an all-capital lexicon entry wins over spelling
        {"ABCDEF", "eɪbk"},                // six capitals go to the G2P
        {"toy", "tɔɪ"},                    // G2P output expanded too
        {"well-known", "wɛlnoʊn"},         // a hyphen joins the word, which reaches the G2P whole
        {"\u2026", "\u2026"},              // punctuation alone
        {"hello, cat.", "həloʊ , kæt ."},  // punctuation between blanks
        {"cat\u2019s", "kæt \u2019 s"},    // the typographic apostrophe splits and passes through
        {"  \n hello \t", "həloʊ"},        // trimmed
        {"empty cat", "empty kæt"},        // an empty entry does not count; the G2P has nothing
        {"nothing cat", "nothing kæt"},    // an empty G2P result passes the word through
        {"boom cat", "boom kæt"},          // a failing G2P passes the word through
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(phonemizer.phonemize(text), expected) << text;
}

TEST(StyleTTS2PhonemizerTest, BlankTextGivesNothingAndNoError) {
    const auto phonemizer = fixture();
    EXPECT_EQ(phonemizer.phonemize(""), "");
    EXPECT_EQ(phonemizer.phonemize(" \n\t "), "");
    EXPECT_EQ(phonemizer.encode("  "), (std::vector<std::int32_t>{0}));
}

TEST(StyleTTS2PhonemizerTest, LettersWithoutEntriesFallBackFromTheOverride) {
    const StyleTTS2Phonemizer phonemizer(lowerLexicon(), {}, scriptedG2P);
    testing::LogCapture log;
    EXPECT_EQ(phonemizer.phonemize("US"), "ʌs");
    // Without capital entries short capitals are no letter names either: the G2P has nothing.
    EXPECT_EQ(phonemizer.phonemize("ZQX."), "ZQX .");
    const std::string text = log.release();
    EXPECT_NE(text.find("Letter-name override 'US' unspellable (missing per-letter lexicon entries); falling "
                        "back to the bundled pronunciation"),
              std::string::npos);
    EXPECT_NE(text.find("G2P returned nil for 'ZQX'; passing graphemes"), std::string::npos);
}

TEST(StyleTTS2PhonemizerTest, TheG2PsThreeOutcomesAreLogged) {
    const auto phonemizer = fixture();
    testing::LogCapture log;
    EXPECT_EQ(phonemizer.phonemize("toy zork boom"), "tɔɪ zork boom");
    const std::string text = log.release();
    EXPECT_NE(text.find("[WARN] [Aurivox.StyleTTS2Phonemizer] G2P failed for 'boom': decoder exploded; passing "
                        "graphemes"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("G2P returned nil for 'zork'; passing graphemes"), std::string::npos) << text;
    EXPECT_EQ(testing::occurrences(text, "G2P returned nil"), 1);
    EXPECT_NE(text.find("Phonemized 3 tokens \u2014 lexicon hits: 0, G2P fallback: 1"), std::string::npos) << text;
}

TEST(StyleTTS2PhonemizerTest, NothingResolvedFailsQuotingFortyCharactersUnlessPunctuationResolves) {
    const auto nothing = [](const std::string&) { return std::optional<Tokens>(); };
    const StyleTTS2Phonemizer phonemizer({}, {}, nothing);
    const std::string text = " alpha beta gamma delta epsilon zeta eta theta";
    const auto error = thrownBy<StyleTTS2Error>([&] { phonemizer.phonemize(text); });
    EXPECT_EQ(error.errorCase(), StyleTTS2Error::Case::phonemizationFailed);
    EXPECT_STREQ(error.what(),
                 "StyleTTS2 phonemization failed: no words resolved by lexicon or G2P (input=' alpha beta gamma delta "
                 "epsilon zeta eta')");
    EXPECT_EQ(phonemizer.phonemize("alpha beta."), "alpha beta .");
}

TEST(StyleTTS2PhonemizerTest, SplittingKeepsAsciiApostrophesAndHyphensInWords) {
    EXPECT_EQ(StyleTTS2Phonemizer::splitWords("don't well-known x\u2019y (a)b"),
              (Tokens{"don't", "well-known", "x", "\u2019", "y", "(", "a", ")", "b"}));
    EXPECT_EQ(StyleTTS2Phonemizer::splitWords("caf\u00e9 42 \u00bd"), (Tokens{"caf\u00e9", "42", "\u00bd"}));
    EXPECT_EQ(StyleTTS2Phonemizer::expandMisakiShorthand("AIOWYb"), "eɪaɪoʊaʊɔɪb");
}

TEST(StyleTTS2TextCleanerTest, TheTableHas177SymbolsByCharacter) {
    ASSERT_EQ(StyleTTS2TextCleaner::vocabularySize(), 177u);
    const auto& dictionary = StyleTTS2TextCleaner::dictionary();
    EXPECT_EQ(dictionary.size(), 177u);
    const std::vector<std::pair<std::string, std::int32_t>> ids = {
        {"$", 0},   {";", 1},   {" ", 16},  {"A", 17},  {"Z", 42},  {"a", 43},  {"z", 68},       {"ɑ", 69},
        {"ɐ", 70},  {"ə", 83},  {"ˈ", 156}, {"ˌ", 157}, {"ː", 158}, {"↘", 173}, {"'\u0329", 174}, {"'", 175},
        {"ᵻ", 176}, {"\u201d", 15}};
    for (const auto& [symbol, id] : ids) EXPECT_EQ(dictionary.at(symbol), id) << symbol;
}

TEST(StyleTTS2TextCleanerTest, EncodingSkipsUnknownCharactersAndAddsOnlyThePad) {
    EXPECT_EQ(StyleTTS2TextCleaner::encode("hˈɛloʊ", true), (std::vector<std::int32_t>{0, 50, 156, 86, 54, 57, 135}));
    EXPECT_EQ(StyleTTS2TextCleaner::encode("a1b2", false), (std::vector<std::int32_t>{43, 44}));
    EXPECT_EQ(StyleTTS2TextCleaner::encode("'\u0329'", false), (std::vector<std::int32_t>{174, 175}));
    EXPECT_EQ(StyleTTS2TextCleaner::encode("", true), (std::vector<std::int32_t>{0}));
}

TEST(StyleTTS2PhonemizerTest, EncodeIsPhonemizeThenThePaddedIds) {
    EXPECT_EQ(fixture().encode("hello"), StyleTTS2TextCleaner::encode("həloʊ", true));
}

}  // namespace
}  // namespace aurivox
