// Hindi spoken decimals, ordinals and fractions to Devanagari digits, each pass on its own.

#include "../ja/PassCase.h"

#include "itn/hi/decimal.h"
#include "itn/hi/fraction.h"
#include "itn/hi/ordinal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace veve::itn::hi {
namespace {

using veve::testing::PassCase;
using veve::testing::PassTable;

// Feeds spoken Hindi to the decimal, ordinal and fraction passes one at a time and compares the
// whole returned text, so a row shows both what is rewritten and what is left alone. A row is an
// input and its expected output; an input that must stay as spoken is repeated as its own output.
// Each pass has its own empty fixture derived from PassTable, because GoogleTest runs a TEST_P
// body on the rows instantiated for its fixture: with one shared fixture, each pass would also
// meet the other passes' rows. A plain test at the end calls the fraction helpers directly.
class HindiDecimalPass : public PassTable {};
TEST_P(HindiDecimalPass, WritesTheDecimal) { EXPECT_EQ(decimal::process(GetParam().text), GetParam().written); }
// The part before दशमलव is read as one number and the part after it digit by digit: दो सौ gives
// २००, एक चार gives १४, and शून्य पाँच keeps its leading zero as ०५. The text stays as spoken when
// a side does not fit: nothing before दशमलव, पचास (fifty) after it, which is no single digit, or
// एक दो before it, which is not one number and is not cut down to दो. The कुल row goes in with two
// spaces and comes out with one.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiDecimalPass, ::testing::Values(
    PassCase{"\u0924\u0940\u0928 \u0926\u0936\u092E\u0932\u0935 \u090F\u0915 \u091A\u093E\u0930", "\u0969.\u0967\u096A"}, PassCase{"\u0936\u0942\u0928\u094D\u092F \u0926\u0936\u092E\u0932\u0935 \u0936\u0942\u0928\u094D\u092F \u092A\u093E\u0901\u091A", "\u0966.\u0966\u096B"},
    PassCase{"\u0926\u094B \u0938\u094C \u0926\u0936\u092E\u0932\u0935 \u092A\u093E\u0901\u091A", "\u0968\u0966\u0966.\u096B"}, PassCase{"\u0926\u0936\u092E\u0932\u0935 \u092A\u093E\u0901\u091A", "\u0926\u0936\u092E\u0932\u0935 \u092A\u093E\u0901\u091A"},
    PassCase{"\u0926\u094B \u0926\u0936\u092E\u0932\u0935 \u092A\u091A\u093E\u0938", "\u0926\u094B \u0926\u0936\u092E\u0932\u0935 \u092A\u091A\u093E\u0938"}, PassCase{"\u090F\u0915 \u0926\u094B \u0926\u0936\u092E\u0932\u0935 \u092A\u093E\u0901\u091A", "\u090F\u0915 \u0926\u094B \u0926\u0936\u092E\u0932\u0935 \u092A\u093E\u0901\u091A"},
    // The second decimal word finds no number this pass has not written.
    PassCase{"\u0926\u094B \u0926\u0936\u092E\u0932\u0935 \u092A\u093E\u0901\u091A \u0926\u0936\u092E\u0932\u0935 \u0924\u0940\u0928", "\u0968.\u096B \u0926\u0936\u092E\u0932\u0935 \u0924\u0940\u0928"},
    PassCase{"\u0915\u0941\u0932  \u0924\u0940\u0928 \u0926\u0936\u092E\u0932\u0935 \u092A\u093E\u0901\u091A \u0915\u093F\u0932\u094B", "\u0915\u0941\u0932 \u0969.\u096B \u0915\u093F\u0932\u094B"}, PassCase{"", ""}));

class HindiOrdinalPass : public PassTable {};
TEST_P(HindiOrdinalPass, WritesTheOrdinal) { EXPECT_EQ(ordinal::process(GetParam().text), GetParam().written); }
// The suffixed word is read together with the number words before it, and its ending is kept: दो
// सौ पाँचवीं is 200 + 5, written २०५वीं. A bare वां has no number in front and पहला (first) has no
// such ending, so both stay. In the long row ten सौ and the सौ of सौवां make 11 × 100 = 1100, with
// one सौ left over in front.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiOrdinalPass, ::testing::Values(
    PassCase{"\u092A\u093E\u0901\u091A\u0935\u093E\u0902", "\u096B\u0935\u093E\u0902"}, PassCase{"\u0926\u094B \u0938\u094C \u092A\u093E\u0901\u091A\u0935\u0940\u0902", "\u0968\u0966\u096B\u0935\u0940\u0902"}, PassCase{"\u0926\u0938\u0935\u0947\u0902", "\u0967\u0966\u0935\u0947\u0902"}, PassCase{"\u0938\u094C\u0935\u093E\u0902", "\u0967\u0966\u0966\u0935\u093E\u0902"},
    PassCase{"\u0935\u093E\u0902", "\u0935\u093E\u0902"}, PassCase{"\u092A\u0939\u0932\u093E", "\u092A\u0939\u0932\u093E"}, PassCase{"\u0935\u0939 \u092C\u0940\u0938\u0935\u0940\u0902 \u092C\u093E\u0930", "\u0935\u0939 \u0968\u0966\u0935\u0940\u0902 \u092C\u093E\u0930"},
    // Eleven number words before the suffixed word: only the last ten can join it.
    PassCase{"\u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C\u0935\u093E\u0902", "\u0938\u094C \u0967\u0967\u0966\u0966\u0935\u093E\u0902"}, PassCase{"", ""}));

class HindiFractionPass : public PassTable {};
TEST_P(HindiFractionPass, WritesTheFraction) { EXPECT_EQ(fraction::process(GetParam().text), GetParam().written); }
// सवा adds a quarter to the number after it, साढ़े adds a half and पौने takes a quarter away, so
// पौने पाँच is 5 - 1/4, written ४ ३/४. सवा without a number is 1/4 alone. ढाई is 2 1/2 by itself,
// but stays as spoken before सौ, where it multiplies (250), and before बजे, where it is an hour;
// साढ़े पाँच बजे is still written as a fraction. बटा needs a number on both sides. In the long
// rows eleven सौ give the numerator 11 × 100 = 1100.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiFractionPass, ::testing::Values(
    PassCase{"\u0906\u0927\u093E \u0915\u093F\u0932\u094B", "\u0967/\u0968 \u0915\u093F\u0932\u094B"}, PassCase{"\u092A\u093E\u0935", "\u0967/\u096A"}, PassCase{"\u0924\u0940\u0928 \u091A\u094C\u0925\u093E\u0908", "\u0969/\u096A"}, PassCase{"\u0926\u094B \u0924\u093F\u0939\u093E\u0908", "\u0968/\u0969"},
    PassCase{"\u0926\u094B \u0938\u0939\u0940 \u0924\u0940\u0928 \u092C\u091F\u093E \u091A\u093E\u0930", "\u0968 \u0969/\u096A"}, PassCase{"\u0924\u0940\u0928 \u092C\u091F\u093E \u091A\u093E\u0930", "\u0969/\u096A"}, PassCase{"\u0922\u093E\u0908", "\u0968 \u0967/\u0968"},
    PassCase{"\u0921\u0947\u0922\u093C", "\u0967 \u0967/\u0968"}, PassCase{"\u0922\u093E\u0908 \u0938\u094C", "\u0922\u093E\u0908 \u0938\u094C"}, PassCase{"\u0922\u093E\u0908 \u092C\u091C\u0947", "\u0922\u093E\u0908 \u092C\u091C\u0947"},
    PassCase{"\u0938\u093E\u0922\u093C\u0947 \u0924\u0940\u0928 \u0938\u094C", "\u0938\u093E\u0922\u093C\u0947 \u0924\u0940\u0928 \u0938\u094C"}, PassCase{"\u0938\u0935\u093E", "\u0967/\u096A"}, PassCase{"\u092A\u094C\u0928\u0947 \u0926\u094B", "\u0967 \u0969/\u096A"},
    PassCase{"\u0938\u0935\u093E \u0926\u094B", "\u0968 \u0967/\u096A"}, PassCase{"\u0938\u093E\u0922\u093C\u0947 \u0924\u0940\u0928", "\u0969 \u0967/\u0968"}, PassCase{"\u092A\u094C\u0928\u0947 \u092A\u093E\u0901\u091A", "\u096A \u0969/\u096A"},
    PassCase{"\u0938\u093E\u0922\u093C\u0947 \u092A\u093E\u0901\u091A \u092C\u091C\u0947", "\u096B \u0967/\u0968 \u092C\u091C\u0947"}, PassCase{"\u0938\u0935\u093E \u0932\u094B\u0917", "\u0967/\u096A \u0932\u094B\u0917"},
    PassCase{"\u0926\u094B \u092C\u091F\u093E", "\u0926\u094B \u092C\u091F\u093E"}, PassCase{"\u092C\u091F\u093E \u0924\u0940\u0928", "\u092C\u091F\u093E \u0924\u0940\u0928"},
    // A numerator of twelve words is too long: the fraction starts one word later.
    PassCase{"\u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u092C\u091F\u093E \u0926\u094B", "\u0938\u094C \u0967\u0967\u0966\u0966/\u0968"},
    PassCase{"\u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u0938\u094C \u092C\u091F\u093E \u0926\u094B", "\u0967\u0967\u0966\u0966/\u0968"}, PassCase{"", ""}));

TEST(HindiFraction, FindsScaleWordsAndTimeWords) {
    const std::vector<std::string_view> words{"\u0924\u0940\u0928", "\u0938\u094C", "\u0932\u094B\u0917", "\u0939\u091C\u093C\u093E\u0930"};
    EXPECT_TRUE(fraction::has_scale_word(words, 0));
    // हज़ार comes right after लोग, yet the answer is no: a scale word behind an ordinary word does
    // not count. From index 0, सौ is found behind the number word तीन.
    EXPECT_FALSE(fraction::has_scale_word(words, 2));
    // Index 9 lies past the four words and must give false rather than read out of range.
    EXPECT_FALSE(fraction::has_scale_word(words, 9));
    EXPECT_TRUE(fraction::is_non_fraction_context("\u092C\u091C\u0915\u0930"));
    // The word has to match in full: बजकर is a time word, its opening part बज is not.
    EXPECT_FALSE(fraction::is_non_fraction_context("\u092C\u091C"));
    // The local shares the namespace's name; this compiles because a name before :: is looked up
    // only among namespaces and types. The vector is a temporary that is gone after this
    // statement, so the result must not depend on it.
    const auto fraction = fraction::try_parse_bata_fraction(std::vector<std::string_view>{"x", "\u090F\u0915", "\u092C\u091F\u093E", "\u0926\u094B", "y"}, 1);
    // Stops the test here on an empty result, since the lines below dereference it.
    ASSERT_TRUE(fraction);
    EXPECT_EQ(fraction->first, "\u0967/\u0968");
    // Stands for एक, बटा and दो; it is not 4, the index of the next word, y.
    EXPECT_EQ(fraction->second, 3u);
}

}  // namespace
}  // namespace veve::itn::hi
