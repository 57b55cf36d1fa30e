// Hindi number words to Devanagari digits: the vocabulary, the arithmetic and the cardinal pass.

#include "../ja/PassCase.h"

#include "itn/hi/cardinal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veve::itn::hi::cardinal {
namespace {

using veve::testing::PassCase;
using veve::testing::PassTable;

// One list of number words and the value it must give.
struct ValueCase {
    // Words are parted by single blanks, because the splitting loop below would turn a double
    // blank into an empty word.
    std::string words;
    // Empty when the list forms no number or its value leaves the signed 64-bit range.
    std::optional<int64_t> value;
};

// Uses gtest's parameter base directly, since the expected result is an integer and not text as in
// the pass table.
class HindiWordsToNumberTable : public ::testing::TestWithParam<ValueCase> {};

TEST_P(HindiWordsToNumberTable, ReadsTheList) {
    // A local copy owns the characters; the views collected below point into it, so it has to
    // outlive the list.
    const std::string words = GetParam().words;
    std::vector<std::string_view> list;
    for (size_t start = 0; start < words.size();) {
        // After the last word find returns npos, and the minimum turns that into the end of the
        // text.
        const size_t blank = std::min(words.find(' ', start), words.size());
        list.push_back(std::string_view(words).substr(start, blank - start));
        // Steps over the blank. After the last word this is one past the size, which ends the
        // loop.
        start = blank + 1;
    }
    EXPECT_EQ(words_to_number(list), GetParam().value);
}

// A larger scale after a smaller one multiplies what has been gathered: 200,003 x 10,000,000 =
// 2000030000000. Hundreds side by side add, giving 200 or 700, but two plain values in a row give
// nothing. Quarter words act on the scale that follows: (2 + 1/4) x 100 = 225 and (2 - 1/4) x 100
// = 175. Spelling counts: the word for 10000000 has no value once its final U+093C is missing.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiWordsToNumberTable, ::testing::Values(
    ValueCase{"\u0926\u094B \u0939\u091C\u093C\u093E\u0930 \u092A\u093E\u0901\u091A \u0938\u094C", 2500}, ValueCase{"\u090F\u0915 \u0905\u0930\u092C \u0926\u094B \u0915\u0930\u094B\u0921\u093C \u0924\u0940\u0928 \u0932\u093E\u0916 \u091A\u093E\u0930 \u0939\u091C\u093C\u093E\u0930 \u092A\u093E\u0902\u091A \u0938\u094C \u091B\u0939", 1020304506},
    ValueCase{"\u0926\u094B \u0932\u093E\u0916 \u0924\u0940\u0928 \u0915\u0930\u094B\u0921\u093C", 2000030000000}, ValueCase{"\u0939\u091C\u093C\u093E\u0930 \u0932\u093E\u0916", 100000000}, ValueCase{"\u0938\u094C \u0938\u094C", 200},
    ValueCase{"\u0924\u0940\u0928 \u0938\u094C \u091A\u093E\u0930 \u0938\u094C", 700}, ValueCase{"\u0938\u094C \u0926\u094B", 102}, ValueCase{"\u0938\u094C", 100}, ValueCase{"\u0939\u091C\u093E\u0930", 1000},
    ValueCase{"\u0926\u094B \u0924\u0940\u0928", std::nullopt}, ValueCase{"\u0926\u094B \u0924\u0940\u0928 \u0938\u094C", std::nullopt},
    ValueCase{"\u0922\u093E\u0908 \u0939\u091C\u093C\u093E\u0930", 2500}, ValueCase{"\u0922\u093E\u0908 \u0938\u094C", 250}, ValueCase{"\u0938\u0935\u093E \u0938\u094C", 125}, ValueCase{"\u0938\u0935\u093E \u0926\u094B \u0938\u094C", 225},
    ValueCase{"\u0938\u0935\u093E \u0932\u093E\u0916", 125000}, ValueCase{"\u0938\u093E\u0922\u093C\u0947 \u0924\u0940\u0928 \u0938\u094C", 350}, ValueCase{"\u0921\u0947\u0922\u093C \u0938\u094C", 150},
    ValueCase{"\u092A\u094C\u0928\u0947 \u0926\u094B \u0938\u094C", 175}, ValueCase{"\u092A\u094C\u0928 \u0938\u094C", 75}, ValueCase{"\u092A\u094C\u0928\u0947 \u0926\u094B \u0939\u091C\u093C\u093E\u0930 \u092A\u093E\u0901\u091A \u0938\u094C", 2475},
    ValueCase{"\u0938\u0935\u093E \u0924\u0940\u0928", 3}, ValueCase{"\u0938\u093E\u0922\u093C\u0947 \u0924\u0940\u0928", 3}, ValueCase{"\u092A\u094C\u0928\u0947 \u0924\u0940\u0928", 3}, ValueCase{"\u0921\u0947\u0922\u093C \u0926\u094B", 2},
    ValueCase{"\u0922\u093E\u0908 \u0926\u094B", 3}, ValueCase{"\u0938\u0935\u093E", std::nullopt}, ValueCase{"\u0926\u094B \u0938\u0935\u093E", std::nullopt},
    ValueCase{"\u0915\u0930\u094B\u0921", std::nullopt}, ValueCase{"\u0915\u0930\u094B\u0921\u093C", 10000000},
    // Past the 64-bit range there is no value; nothing wraps.
    ValueCase{"\u0928\u093F\u0928\u094D\u092F\u093E\u0928\u0935\u0947 \u0938\u094C \u0939\u091C\u093C\u093E\u0930 \u0932\u093E\u0916 \u0915\u0930\u094B\u0921\u093C \u0905\u0930\u092C", std::nullopt}, ValueCase{"\u0905\u0930\u092C \u0905\u0930\u092C \u0905\u0930\u092C", 3000000000},
    ValueCase{"\u0932\u093E\u0916 \u0915\u0930\u094B\u0921\u093C \u0905\u0930\u092C", std::nullopt}));

TEST(HindiNumberWords, TheTableHasEveryValueAndTheVariants) {
    EXPECT_EQ(word_to_value("\u0936\u0942\u0928\u094D\u092F"), 0);
    EXPECT_EQ(word_to_value("\u092A\u093E\u0902\u091A\u094B"), 5);
    EXPECT_EQ(word_to_value("\u0905\u0920\u093E\u0939\u0930\u0935\u0940\u0902"), 18);
    EXPECT_EQ(word_to_value("\u0928\u093F\u0928\u094D\u092F\u093E\u0928\u0935\u0947\u0902"), 99);
    // The word that the list reader takes as 100 is no plain value, so code that looks up single
    // words has to treat it separately.
    EXPECT_EQ(word_to_value("\u0938\u094C"), std::nullopt);
    EXPECT_EQ(scale_value("\u0905\u0930\u092C"), 1000000000);
    EXPECT_TRUE(is_modifier("\u092A\u094C\u0928\u093E"));
    // The same word is tested twice: a modifier has no value of its own, so it is no number word,
    // but it may be part of a number and therefore counts as number-like.
    EXPECT_FALSE(is_hi_number_word("\u0938\u0935\u093E"));
    EXPECT_TRUE(is_number_like("\u0938\u0935\u093E"));
    // The precomposed nukta letter never matches.
    EXPECT_EQ(scale_value("\u0939\u095B\u093E\u0930"), std::nullopt);
}

TEST(HindiNumberWords, WritesDevanagariDigits) {
    // Zero must give one digit; a loop that stops as soon as the value is zero would write
    // nothing.
    EXPECT_EQ(to_devanagari(0), "\u0966");
    EXPECT_EQ(to_devanagari(2500), "\u0968\u096B\u0966\u0966");
    EXPECT_EQ(to_devanagari(-42), "-\u096A\u0968");
    // The magnitude of the smallest value, 9223372036854775808, does not fit in int64_t, so
    // negating it in that type would overflow before a digit is written.
    EXPECT_EQ(to_devanagari(std::numeric_limits<int64_t>::min()), "-\u096F\u0968\u0968\u0969\u0969\u096D\u0968\u0966\u0969\u096C\u096E\u096B\u096A\u096D\u096D\u096B\u096E\u0966\u096E");
    // Just the ASCII digits are mapped. Letters, the period and a digit of another script pass
    // through.
    EXPECT_EQ(to_devanagari_str("a1.5\u0663"), "a\u0967.\u096B\u0663");
    EXPECT_EQ(to_devanagari_digit(9), "\u096F");
    // The removed mark is returned beside the word so that it can be put back after the digits.
    EXPECT_EQ(strip_trailing_punct("\u0926\u094B,").second, ',');
    // The danda, U+0964, is not among the marks split off, so the second part stays empty.
    EXPECT_EQ(strip_trailing_punct("\u0926\u094B\u0964").second, std::nullopt);
}

// Takes text-to-text rows, as the pass rewrites a whole text instead of answering for one span.
class HindiCardinalPass : public PassTable {};
// There is no declined result here: text that holds no readable number has to come back as it was.
TEST_P(HindiCardinalPass, WritesTheDigits) { EXPECT_EQ(process(GetParam().text), GetParam().written); }
// The pass converts word windows of limited length: sixteen hundreds in a row give 1500 and then
// 100, so a window ends after fifteen words. Words that form no joint number are written one by
// one, as in "2 3". Runs of blanks, tabs and line ends between words shrink to one blank, yet a
// text of blanks alone is returned unchanged. Modifiers standing alone stay words.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiCardinalPass, ::testing::Values(
    PassCase{"\u0926\u094B \u0939\u091C\u093C\u093E\u0930 \u092A\u093E\u0901\u091A \u0938\u094C \u0932\u094B\u0917", "\u0968\u096B\u0966\u0966 \u0932\u094B\u0917"}, PassCase{"\u0924\u0940\u0928 \u0932\u093E\u0916 \u092C\u0940\u0938 \u0939\u091C\u093C\u093E\u0930\u0964", "\u0969\u0966\u0966\u0966\u0968\u0966 \u0939\u091C\u093C\u093E\u0930\u0964"},
    PassCase{"\u0926\u094B \u0938\u094C.", "\u0968\u0966\u0966."}, PassCase{"\u0936\u0942\u0928\u094D\u092F", "\u0966"}, PassCase{"\u092A\u093E\u0902\u091A\u094B", "\u096B"}, PassCase{"\u091B\u0903", "\u096C"},
    PassCase{"\u0938\u0935\u093E", "\u0938\u0935\u093E"}, PassCase{"\u0921\u0947\u0922\u093C", "\u0921\u0947\u0922\u093C"}, PassCase{"\u092A\u094C\u0928\u0947", "\u092A\u094C\u0928\u0947"}, PassCase{"\u0921\u0947\u0922\u093C \u0938\u094C", "\u0967\u096B\u0966"},
    PassCase{"\u092A\u094C\u0928\u0947 \u0926\u094B \u0939\u091C\u093C\u093E\u0930 \u092A\u093E\u0901\u091A \u0938\u094C", "\u0968\u096A\u096D\u096B"}, PassCase{"\u0926\u094B  \t \u0924\u0940\u0928\n\u0932\u094B\u0917", "\u0968 \u0969 \u0932\u094B\u0917"}, PassCase{"\u0938\u094C \u0926\u094B", "\u0967\u0966\u0968"},
    PassCase{"\u0926\u094B, \u0924\u0940\u0928 \u0938\u094C", "\u0968, \u0969\u0966\u0966"}, PassCase{"\u0915\u0930\u094B\u0921", "\u0915\u0930\u094B\u0921"}, PassCase{"\u090F\u0915 \u0915\u0930\u094B\u0921\u093C", "\u0967\u0966\u0966\u0966\u0966\u0966\u0966\u0966"},
    // A window never runs across a word that lost its mark.
    PassCase{"\u0938\u094C, \u0926\u094B", "\u0967\u0966\u0966, \u0968"}, PassCase{"\u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C", "\u0967\u096B\u0966\u0966 \u0967\u0966\u0966"},
    // A number beyond the 64-bit range stays as spoken.
    PassCase{"\u0928\u093F\u0928\u094D\u092F\u093E\u0928\u0935\u0947 \u0938\u094C \u0939\u091C\u093C\u093E\u0930 \u0932\u093E\u0916 \u0915\u0930\u094B\u0921\u093C \u0905\u0930\u092C \u0932\u094B\u0917", "\u0928\u093F\u0928\u094D\u092F\u093E\u0928\u0935\u0947 \u0938\u094C \u0939\u091C\u093C\u093E\u0930 \u0932\u093E\u0916 \u0915\u0930\u094B\u0921\u093C \u0905\u0930\u092C \u0932\u094B\u0917"},
    PassCase{"", ""}, PassCase{"   ", "   "}));

}  // namespace
}  // namespace veve::itn::hi::cardinal
