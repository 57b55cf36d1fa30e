/*
 * Checks how English text is split into words and marks and turned into phonemes. The fixture
 * holds a phonemizer with a small lexicon and a recording fallback, so a test sees both the result
 * and which words no lexicon could answer. Together the cases fix the order of the steps: custom
 * lexicon, letter-name overrides, ordinary lexicon, then rules for acronyms, possessives and
 * hyphens, with the fallback for what is left. They also cover blank input, skipped words and a
 * fallback that throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/zezidudod/KokoroTestSupport.h"
#include "aurivox/tts/zezidudod/g2p/english/ZeziduDodEnglishPhonemizer.h"

namespace aurivox {
namespace {

using Phonemizer = ZeziduDodEnglishPhonemizer;
using Tokens = std::vector<std::string>;

// Cuts an expected value such as "a|b" into tokens. Working byte by byte is fine for UTF-8, as the
// ASCII bar can't occur inside a longer character.
Tokens split(const std::string& text) {
    Tokens out;
    std::string buffer;
    for (const char c : text) {
        if (c == '|') {
            out.push_back(buffer);
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    out.push_back(buffer);
    return out;
}

class ZeziduDodEnglishPhonemizerTest : public ::testing::Test {
protected:
    ZeziduDodEnglishPhonemizerTest() {
        phonemizer.wordToPhonemes = {
            {"hello", {"h", "ə", "l", "O"}}, {"world", {"w", "ɜ", "ɹ", "l", "d"}}, {"cat", {"k", "æ", "t"}},
            {"dog", {"d", "ɔ", "ɡ"}},        {"boss", {"b", "ɔ", "s"}},          {"don't", {"d", "O", "n", "t"}},
            {"email", {"i", "m", "A", "l"}}, {"us", {"ʌ", "s"}},                 {"silent", {}},
            {"'twas", {"t", "w", "ʌ", "z"}}, {"ai", {"A"}}};
        // Single capitals supply the sounds for spelling out letters; "us" and "ai" above compete
        // with them as ordinary words.
        phonemizer.caseSensitiveWordToPhonemes = {{"A", {"A"}}, {"I", {"I"}}, {"U", {"j", "u"}}, {"S", {"ɛ", "s"}},
                                                  {"N", {"ɛ", "n"}}, {"B", {"b", "i"}}, {"C", {"s", "i"}}};
        // Marks outside this set, such as "?", produce no output.
        phonemizer.allowedPunctuation = {",", "!"};
    }

    // Records each key and gives "<key>".
    Phonemizer::Fallback recording() {
        // Captures the fixture, so the returned function can be used only while the fixture lives.
        return [this](const std::string& key) -> std::optional<Tokens> {
            asked.push_back(key);
            return Tokens{"<" + key + ">"};
        };
    }
    // Keys pile up in asked over several runs of one test, which is why a test clears it before
    // checking a new set.
    std::string run(const std::string& text) { return phonemizer.phonemize(text, recording()); }

    Phonemizer phonemizer;
    Tokens asked;
};

// An apostrophe inside a word stays, and so does a leading one in "'twas". Where a second
// apostrophe closes the word, as in "'hello'", both become marks of their own. White space
// separates tokens and yields none.
TEST(ZeziduDodEnglishSplitTest, WordsApostrophesAndMarks) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Hello, world!", "Hello|,|world|!"}, {"it's e-mail", "it's|e-mail"},  {"students' day", "students|'|day"},
        {"rock 'n' roll", "rock|'|n|'|roll"}, {"'twas 'em", "'twas|'em"},      {"'hello'", "'|hello|'"},
        {"café-au-lait", "café-au-lait"},     {"a\tb\nc", "a|b|c"}, {"a\r\nb", "a|b"}};
    for (const auto& [text, tokens] : cases) EXPECT_EQ(Phonemizer::splitWords(text), split(tokens)) << text;
}

TEST(ZeziduDodEnglishSplitTest, TheWordKeyKeepsLettersDigitsAndApostrophes) {
    // The hyphen goes too, which is how "e-mail" finds the entry "email".
    EXPECT_EQ(Phonemizer::normalizeKey("E-Mail."), "email");
    EXPECT_EQ(Phonemizer::normalizeKey("Don't"), "don't");
    // Lowercasing reaches beyond ASCII, and "½" is dropped because it isn't a digit.
    EXPECT_EQ(Phonemizer::normalizeKey("Éa2½"), "éa2");
}

TEST_F(ZeziduDodEnglishPhonemizerTest, BlankTextAndTextWithoutPhonemesFail) {
    const auto blank = testing::errorOf([&] { run(" \n\t "); });
    EXPECT_EQ(blank.text(), "(empty input)");
    // The input isn't blank but yields nothing, so the message differs and quotes the text trimmed
    // at both ends.
    const auto marks = testing::errorOf([&] { run("  @ # "); });
    EXPECT_EQ(marks.errorCase(), ZeziduDodError::Case::inputProcessingFailed);
    EXPECT_EQ(marks.text(), "produced no phonemes for input '@ #'");
}

TEST_F(ZeziduDodEnglishPhonemizerTest, AllowedPunctuationGluesToTheWordBefore) {
    EXPECT_EQ(run("Hello, world!"), "həlO, wɜɹld!");
    EXPECT_EQ(run(", hello"), ", həlO");
    // The refused "?" disappears along with the space before it.
    EXPECT_EQ(run(",! hello ?"), ",! həlO");
}

TEST_F(ZeziduDodEnglishPhonemizerTest, SmartApostrophesReadAsPlainOnes) {
    for (const std::string text : {"don't", "don\u2019t", "don\u2018t", "don\u02BCt"}) EXPECT_EQ(run(text), "dOnt");
    EXPECT_EQ(run("\u2019twas"), "twʌz");
    // An empty list shows that these spellings reached the lexicon and not the fallback.
    EXPECT_TRUE(asked.empty());
}

TEST_F(ZeziduDodEnglishPhonemizerTest, LetterNameOverridesComeBeforeTheLexicon) {
    // The lexicon has "us", yet the capital form is spelled by letter; the lowercase word below
    // still gives "ʌs".
    EXPECT_EQ(run("US"), "ju ɛs");
    EXPECT_EQ(run("AI"), "A I");
    EXPECT_EQ(run("us"), "ʌs");
    // Without the letter "I" the override can't be spelled, so "AI" drops to the ordinary entry
    // "ai", which gives "A".
    phonemizer.caseSensitiveWordToPhonemes.erase("I");
    testing::LogCapture log;
    EXPECT_EQ(run("AI"), "A");
    EXPECT_NE(log.release().find("Letter-name override 'AI' unspellable (missing per-letter lexicon entries); "
                                 "falling back to the bundled pronunciation"),
              std::string::npos);
}

TEST_F(ZeziduDodEnglishPhonemizerTest, AcronymsOfTwoToFiveCapitalsAreSpelled) {
    EXPECT_EQ(run("NBC"), "ɛn bi si");
    // Six capitals exceed the limit and a digit breaks the pattern below, so both go to the
    // fallback under their lowercase key.
    EXPECT_EQ(run("NBCNBC"), "<nbcnbc>");
    EXPECT_EQ(run("NBC1"), "<nbc1>");
    EXPECT_EQ(asked, (Tokens{"nbcnbc", "nbc1"}));
}

TEST_F(ZeziduDodEnglishPhonemizerTest, PossessiveEndingsFollowTheLastSound) {
    // After "t" the ending is "s", after "ɡ" it is "z", and after the hissing "s" of "boss" it is
    // "ᵻz".
    EXPECT_EQ(run("cat's dog's boss's"), "kæts dɔɡz bɔsᵻz");
    EXPECT_EQ(run("e-mail's"), "imAlz");
    EXPECT_TRUE(asked.empty());
    // A stem is never sent to the fallback: the whole word is.
    EXPECT_EQ(run("zork's"), "<zork's>");
    EXPECT_EQ(asked, Tokens{"zork's"});
}

TEST_F(ZeziduDodEnglishPhonemizerTest, HyphenatedWordsResolveByPieceOrGoWholeToTheFallback) {
    EXPECT_EQ(run("hello-world"), "həlO wɜɹld");
    // The pieces are looked up one by one and joined by a space; just the unknown piece is asked
    // of the fallback.
    EXPECT_EQ(run("hello-zork"), "həlO <zork>");
    EXPECT_EQ(asked, Tokens{"zork"});
    asked.clear();
    phonemizer.allowedPunctuation.clear();
    const auto nothing = [this](const std::string& key) -> std::optional<Tokens> {
        asked.push_back(key);
        return std::nullopt;
    };
    testing::LogCapture log;
    EXPECT_EQ(phonemizer.phonemize("cat hello-zork", nothing), "kæt");
    // A piece without an answer discards the pieces already found. The whole word is then asked as
    // "hellozork", and when that fails too the word is skipped, leaving "kæt".
    EXPECT_EQ(asked, (Tokens{"zork", "hellozork"}));
    EXPECT_NE(log.release().find("G2P returned nil for word 'hellozork' \u2014 skipping"), std::string::npos);
}

TEST_F(ZeziduDodEnglishPhonemizerTest, AnEmptyLexiconEntryGoesOnToLaterSteps) {
    // An entry with no phonemes counts as not found instead of silencing the word.
    EXPECT_EQ(run("silent"), "<silent>");
}

TEST_F(ZeziduDodEnglishPhonemizerTest, TheCustomLexiconComesFirst) {
    phonemizer.customLexicon = {{"Hello", "HI"}, {"cat", "KAT"}, {"mute", ""}};
    // "Hello" matches as written, and "CAT" reaches the entry "cat" despite its case.
    EXPECT_EQ(run("Hello CAT"), "HI KAT");
    // Here an empty entry does silence the word. It still keeps its place, so the space before
    // "world" remains at the front.
    EXPECT_EQ(run("mute world"), " wɜɹld");
}

TEST_F(ZeziduDodEnglishPhonemizerTest, AFailingFallbackFailsTheWholeCall) {
    const auto failing = [](const std::string&) -> std::optional<Tokens> { throw std::runtime_error("model broke"); };
    testing::LogCapture log;
    // A throw ends the call even though "hello" was already resolved, unlike a nullopt, which
    // skips one word. The word at fault is logged before the exception reaches the caller.
    EXPECT_THROW(phonemizer.phonemize("hello zork world", failing), std::runtime_error);
    EXPECT_NE(log.release().find("G2P failed on word 'zork': model broke"), std::string::npos);
}

}  // namespace
}  // namespace aurivox
