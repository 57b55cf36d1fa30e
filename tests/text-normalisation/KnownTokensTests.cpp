// The parts of the sentence search that let it skip what no class reads: the tokens the
// closed-vocabulary classes can read, the words of a text read once, and the answers kept for a
// span text said again.

#include "KnownTokens.h"
#include "SpanAnswers.h"
#include "TextWords.h"
#include "ascii.h"
#include "known_words.h"
#include "pretokenize.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace veve {
namespace {

TEST(KnownTokens, RefusesOnlyATokenOfLettersThatNoWordHoldsOrIsPartOf) {
    constexpr std::array<std::string_view, 5> WORDS{"hundred", "meters", "meter", "to", "km"};
    const KnownTokens known(WORDS);
    struct Case {
        std::string_view token;
        bool may_stand;
    };
    for (const auto& [token, may_stand] : std::initializer_list<Case>{
             {"hundred", true},    {"HUNDRED", true},    {"to", true},          {"To", true},
             {"hundreds", true},   // holds a word
             {"kilometers", true},  // holds "meters"
             {"undred", true},     // a part of a word
             {"ete", true},        // a part of three bytes
             {"et", false},        // two letters: compared whole only
             {"meeting", false},   {"xyz", false},       {"ok", false},
             {"k", true},          // a lone letter
             {"5", true},          {"(", true},          {"five5", true},       {"o'clock", true},
             {"\u00E9t\u00E9", false},  // letters beyond ASCII count as letters
             {"\u2026", true},          // a mark beyond ASCII does not
         })
        EXPECT_EQ(known.may_stand(token), may_stand) << token;
}

TEST(KnownTokens, EveryWordTheClassesSpellMayStandInAnyAsciiCase) {
    for (const Language language : {Language::en, Language::de, Language::es, Language::fr}) {
        const std::span<const std::string_view> words = known_words(language);
        ASSERT_GT(words.size(), 200u);
        const KnownTokens known(words);
        for (const std::string_view word : words) {
            EXPECT_TRUE(known.may_stand(word)) << word;
            EXPECT_TRUE(known.may_stand(ascii::upper(word))) << word;
        }
    }
    // Their number words among them, and the words of the languages' units and currencies.
    const KnownTokens english(known_words(Language::en));
    for (const char* word : {"seventeen", "quintillion", "thousandth", "kilometers", "dollars", "o", "oh", "point"})
        EXPECT_TRUE(english.may_stand(word)) << word;
    EXPECT_FALSE(english.may_stand("meeting"));
    const KnownTokens spanish(known_words(Language::es));
    for (const char* word : {"dieciseis", "dieciséis", "millones", "centimos", "kilometros"})
        EXPECT_TRUE(spanish.may_stand(word)) << word;
    EXPECT_TRUE(known_words(Language::hi).empty());
}

TEST(TextWords, ReadsEachWordOfTheTextAndAnyPartOfOne) {
    const std::vector<Pretoken> tokens = pretokenize("Call ((Five)) SIX,");
    const TextWords words(tokens, TextWords::Casing::ascii);
    ASSERT_EQ(words.tokens(), tokens.size());  // Call ( ( Five ) ) SIX ,
    EXPECT_EQ(words.word_begin(3), 1u);
    EXPECT_EQ(words.word_end(3), 6u);
    EXPECT_EQ(words.text(1, 6), "((five))");
    EXPECT_EQ(words.text(3, 6), "five))");
    EXPECT_EQ(words.text(6, 8), "six,");
    EXPECT_EQ(words.word_end(7), 8u);
    const TextWords unicode(pretokenize("\u00C9T\u00C9 \u0130"), TextWords::Casing::unicode);
    EXPECT_EQ(unicode.text(0, 2), "\u00E9t\u00E9i\u0307");
}

TEST(SpanAnswers, KeepsEachSlotOfASpanTextUntilAnotherTakesItsPlace) {
    SpanAnswers answers(4);
    SpanAnswers::Known& first = answers.of("one two");
    EXPECT_FALSE(first.asked(0));
    first.keep(0, std::nullopt);
    first.keep(3, "12");
    SpanAnswers::Known& again = answers.of("one two");
    EXPECT_TRUE(again.asked(0));
    EXPECT_EQ(again.answer(0), nullptr);
    ASSERT_TRUE(again.asked(3));
    EXPECT_EQ(*again.answer(3), "12");
    EXPECT_FALSE(again.asked(1));
    // Many other span texts push it out at last; it then comes back unasked.
    for (int i = 0; i < 100; ++i) answers.of("span " + std::to_string(i)).keep(0, std::nullopt);
    EXPECT_FALSE(answers.of("one two").asked(3));
}

}  // namespace
}  // namespace veve
