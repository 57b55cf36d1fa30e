/*
 * Checks how numbers in English text become words, first through the rule cascade alone and then
 * through the front-end entry, which prefers the library's grammars and falls back to the cascade
 * when they change nothing. A table of input and expected pairs drives the cascade test, including
 * inputs that must come back as written. Further tests cover the language codes, the words read as
 * letter names, and texts of broken UTF-8, where the one demand is that no call throws.
 */
#include <gtest/gtest.h>

#include <string>

#include "aurivox/tts/shared/EnglishInitialisms.h"
#include "aurivox/tts/shared/EnglishTextNormalizer.h"
#include "aurivox/tts/shared/VeveTextNormalizer.h"
#include "support/BrokenUtf8.h"

namespace English = aurivox::EnglishTextNormalizer;
namespace Veve = aurivox::VeveTextNormalizer;

namespace {

struct EnglishTextNormalizerCase {
    const char* input;
    const char* expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing case would be printed as the raw bytes of two pointers.
void PrintTo(const EnglishTextNormalizerCase& c, std::ostream* out) { *out << '"' << c.input << '"'; }

class EnglishCascadeTest : public ::testing::TestWithParam<EnglishTextNormalizerCase> {};

TEST_P(EnglishCascadeTest, ReadsTheNumbersItMayRead) {
    EXPECT_EQ(English::normalize(GetParam().input), GetParam().expected);
}

// A number that fits no pattern as a whole is left alone and not read in part: "1.2.3" gives no
// "one point two", and "13:30 pm" keeps its digits because the hour does not fit a twelve-hour
// clock. Four digits are not always read in pairs: "2024" is "twenty twenty four", but "2100" is
// "two thousand one hundred". Replacing from the last match backwards matters because words differ
// in length from digits: turning "5" into "five" adds three bytes and would shift the offsets of
// the matches after it.
INSTANTIATE_TEST_SUITE_P(
    Passes, EnglishCascadeTest,
    ::testing::Values(
        // Meridiem times.
        EnglishTextNormalizerCase{"3:30 PM", "three thirty p m"}, EnglishTextNormalizerCase{"3:30pm", "three thirty p m"}, EnglishTextNormalizerCase{"3:30 p.m.", "three thirty p m"},
        EnglishTextNormalizerCase{"at 3:30 p.m", "at three thirty p m"}, EnglishTextNormalizerCase{"9:05 am", "nine oh five a m"},
        EnglishTextNormalizerCase{"3:30 pmx", "3:30 pmx"}, EnglishTextNormalizerCase{"13:30 pm", "13:30 pm"},
        // Decades: the last word takes "s", or "ies" for a final "y".
        EnglishTextNormalizerCase{"the 1990s", "the nineteen nineties"}, EnglishTextNormalizerCase{"the '90s", "the nineties"}, EnglishTextNormalizerCase{"1900s", "nineteen hundreds"},
        EnglishTextNormalizerCase{"1995s", "1995s"}, EnglishTextNormalizerCase{"00s", "00s"},
        // Decimals.
        EnglishTextNormalizerCase{"pi is 3.14", "pi is three point one four"}, EnglishTextNormalizerCase{"1.2.3", "1.2.3"}, EnglishTextNormalizerCase{"3.14abc", "3.14abc"},
        // Ordinals with the right suffix only.
        EnglishTextNormalizerCase{"21st", "twenty first"}, EnglishTextNormalizerCase{"22nd", "twenty second"}, EnglishTextNormalizerCase{"23rd", "twenty third"},
        EnglishTextNormalizerCase{"11th 12th 13th", "eleventh twelfth thirteenth"}, EnglishTextNormalizerCase{"the 111th day", "the one hundred eleventh day"},
        EnglishTextNormalizerCase{"21ST", "21ST"} /* the suffix pattern is case-sensitive */, EnglishTextNormalizerCase{"1th", "1th"}, EnglishTextNormalizerCase{"11st", "11st"}, EnglishTextNormalizerCase{"2st", "2st"},
        // Leading zeros, years, cardinals.
        EnglishTextNormalizerCase{"agent 007", "agent zero zero seven"}, EnglishTextNormalizerCase{"0999", "zero nine nine nine"},
        EnglishTextNormalizerCase{"in 1999", "in nineteen ninety nine"}, EnglishTextNormalizerCase{"2024", "twenty twenty four"},
        EnglishTextNormalizerCase{"2100", "two thousand one hundred"}, EnglishTextNormalizerCase{"42", "forty two"},
        // Separated and glued numbers stay as written.
        EnglishTextNormalizerCase{"1,000", "1,000"}, EnglishTextNormalizerCase{"3,5", "3,5"}, EnglishTextNormalizerCase{"10:45", "10:45"}, EnglishTextNormalizerCase{"4G and B12", "4G and B12"},
        // Several matches in one text, replaced from the last backwards.
        EnglishTextNormalizerCase{"Room 5, floor 12, since 1999 at 9:05 am.", "Room five, floor twelve, since nineteen ninety nine at nine oh five a m."},
        EnglishTextNormalizerCase{"no numbers here", "no numbers here"}, EnglishTextNormalizerCase{"", ""}));

TEST(EnglishTextNormalizerTest, UsesTheLibrarysAnswerWhenItChangesTheText) {
    // The grammars read "1,000" themselves; the cascade would have left it as written.
    const std::string library = Veve::normalize("It costs 1,000 dollars.", Veve::Language::english);
    // This stops the test if the library left the text alone, since the next check would then say
    // nothing about which of the two answers wins.
    ASSERT_NE(library, "It costs 1,000 dollars.");
    EXPECT_EQ(English::normalizeForFrontend("It costs 1,000 dollars."), library);
}

TEST(EnglishTextNormalizerTest, RunsTheCascadeWhenTheLibraryLeavesTheTextAsItIs) {
    // The grammars read no word joined to the next by a figure space; the cascade does.
    const std::string text = "the 1st\u2007place and the 111th\u2007time";
    // The fallback is reached only if the library returns the text unchanged, so that is
    // established first. The figure spaces must survive the cascade, as the expected text below
    // shows.
    ASSERT_EQ(Veve::normalize(text, Veve::Language::english), text);
    EXPECT_EQ(English::normalizeForFrontend(text), "the first\u2007place and the one hundred eleventh\u2007time");
}

TEST(VeveTextNormalizerTest, LanguageCodesAndUnservedCodes) {
    const struct {
        Veve::Language language;
        const char* code;
    } rows[] = {{Veve::Language::english, "en"}, {Veve::Language::mandarin, "zh"}, {Veve::Language::japanese, "ja"},
                {Veve::Language::french, "fr"},  {Veve::Language::spanish, "es"},  {Veve::Language::german, "de"},
                {Veve::Language::hindi, "hi"}};
    // Both directions are checked, so a code changed on one side alone fails here.
    for (const auto& row : rows) {
        EXPECT_EQ(Veve::rawValue(row.language), row.code);
        EXPECT_EQ(Veve::languageFromRawValue(row.code), row.language);
    }
    // Codes are matched by exact case, and a language without grammars gives an empty optional,
    // which a caller can tell apart from a text that needed no change.
    EXPECT_FALSE(Veve::languageFromRawValue("EN").has_value());
    EXPECT_FALSE(Veve::languageFromRawValue("it").has_value());
    EXPECT_FALSE(Veve::grammarNormalized("5 apples", "it").has_value());
    // A text with a NUL inside is not cut short at it: the library is not asked.
    EXPECT_EQ(Veve::normalize(std::string("5\0 6", 4), Veve::Language::english), std::string("5\0 6", 4));
    EXPECT_EQ(Veve::normalize("hello", Veve::Language::german), "hello");
}

TEST(EnglishInitialismsTest, TwoWordsComparedExactly) {
    EXPECT_TRUE(aurivox::EnglishInitialisms::isLetterNameOverride("AI"));
    EXPECT_TRUE(aurivox::EnglishInitialisms::isLetterNameOverride("US"));
    // Case decides the reading: "US" is spelled out, while the pronoun "us" must stay a word.
    // "USA" shows that a longer word starting with an override does not match.
    for (const char* word : {"us", "Us", "ai", "USA", ""}) {
        EXPECT_FALSE(aurivox::EnglishInitialisms::isLetterNameOverride(word)) << word;
    }
}

// Whatever bytes the text holds, the normalisers give a text and never throw ("80 BB 34" once
// ran the cascade's offsets past the end).
TEST(EnglishTextNormalizerTest, TextThatIsNotValidUtf8IsReadNeverThrown) {
    using mirelo::testing::BrokenUtf8;
    // The first two bytes are UTF-8 continuation bytes with no lead byte before them, and the
    // third is the digit "4", so a number match begins right after invalid text.
    EXPECT_NO_THROW(English::normalize("\x80\xbb\x34"));
    EXPECT_NO_THROW(English::normalizeForFrontend("\x80\xbb\x34"));
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        const std::string text = BrokenUtf8::text(seed);
        // The trace is printed with a failure inside this pass of the loop, so the seed and the
        // bytes are enough to repeat it.
        SCOPED_TRACE("seed " + std::to_string(seed) + ", bytes " + BrokenUtf8::bytes(text));
        EXPECT_NO_THROW(English::normalize(text));
        EXPECT_NO_THROW(English::normalizeForFrontend(text));
        EXPECT_NO_THROW(aurivox::EnglishInitialisms::isLetterNameOverride(text));
        // The grammars of the seven languages run on every tenth seed, from 1 to 2991: 300 texts
        // and 2,100 calls in place of 21,000.
        if (seed % 10 == 1) {
            for (const auto language : {Veve::Language::english, Veve::Language::mandarin, Veve::Language::japanese,
                                        Veve::Language::french, Veve::Language::spanish, Veve::Language::german,
                                        Veve::Language::hindi})
                EXPECT_NO_THROW(Veve::normalize(text, language));
        }
    }
}

}  // namespace
