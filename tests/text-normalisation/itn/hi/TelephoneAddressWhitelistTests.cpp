// Hindi telephone numbers, house numbers, titles and the word pass, each pass on its own.

#include "../ja/PassCase.h"

#include "itn/hi/address.h"
#include "itn/hi/telephone.h"
#include "itn/hi/whitelist.h"
#include "itn/hi/word.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace veve::itn::hi {
namespace {

using veve::testing::PassCase;
using veve::testing::PassTable;

// Runs the title, telephone, address and word passes separately over short Hindi texts and
// compares each result with the full expected text. The telephone and address rows mostly hold
// Devanagari digits already, since what they check is which neighbouring digits are joined and
// which stay apart. Rows whose output equals their input mark the limits of a pass. The telephone
// helpers are also called directly, to check the values they return.
class HindiWhitelistPass : public PassTable {};
TEST_P(HindiWhitelistPass, WritesTheAbbreviation) {
    EXPECT_EQ(whitelist::process(GetParam().text), GetParam().written);
}
// Matching is by the Hindi word, so the English Doctor stays. Fixed phrases such as आधा किलो are
// written here too, and the two spaces after श्रीमती come out as one.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiWhitelistPass, ::testing::Values(
    PassCase{"\u0921\u0949\u0915\u094D\u091F\u0930 \u0936\u0930\u094D\u092E\u093E", "\u0921\u0949. \u0936\u0930\u094D\u092E\u093E"}, PassCase{"\u0906\u0927\u093E \u0915\u093F\u0932\u094B", "\u0967/\u0968 \u0915\u093F\u0932\u094B"}, PassCase{"\u0936\u094D\u0930\u0940\u092E\u0924\u0940  \u0917\u0941\u092A\u094D\u0924\u093E", "\u0938\u094D\u092E\u093F. \u0917\u0941\u092A\u094D\u0924\u093E"},
    PassCase{"Doctor", "Doctor"}, PassCase{"", ""}));

class HindiTelephonePass : public PassTable {};
TEST_P(HindiTelephonePass, JoinsTheDigits) { EXPECT_EQ(telephone::process(GetParam().text), GetParam().written); }
// What counts is four digits, not four tokens: ९८ ७६ is two tokens and is joined, while ९ ८ ७ has
// three digits and stays. English digit words count in lower case only, so One two three four
// offers just three and stays as well. प्लस becomes a + attached to ९१, and the space after ९१ is
// kept.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiTelephonePass, ::testing::Values(
    PassCase{"\u092A\u094D\u0932\u0938 \u096F\u0967 \u096F\u096E\u096D\u096C\u096B\u096A\u0969\u0968\u0967\u0966", "+\u096F\u0967 \u096F\u096E\u096D\u096C\u096B\u096A\u0969\u0968\u0967\u0966"}, PassCase{"+ \u096F \u0967", "+ \u096F \u0967"}, PassCase{"\u096F \u096E \u096D \u096C", "\u096F\u096E\u096D\u096C"},
    PassCase{"\u096F \u096E \u096D", "\u096F \u096E \u096D"}, PassCase{"one two three four five", "\u0967\u0968\u0969\u096A\u096B"}, PassCase{"one two", "one two"},
    PassCase{"One two three four", "One two three four"}, PassCase{"\u0928\u0902\u092C\u0930 \u096F\u096E \u096D\u096C \u0939\u0948", "\u0928\u0902\u092C\u0930 \u096F\u096E\u096D\u096C \u0939\u0948"}, PassCase{"", ""}));

TEST(HindiTelephone, ReadsEnglishDigitsAndJoinsTokens) {
    EXPECT_EQ(telephone::english_digit_to_devanagari("seven"), "\u096D");
    EXPECT_EQ(telephone::english_digit_to_devanagari("Seven"), std::nullopt);
    const std::vector<std::string_view> words{"x", "\u0967\u0968", "\u0969\u096A", "y"};
    const auto joined = telephone::try_concat_devanagari_digits(words, 1);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->first, "\u0967\u0968\u0969\u096A");
    // Two tokens were used, १२ and ३४, although they hold four digits.
    EXPECT_EQ(joined->second, 2u);
    // From index 2 only ३४ is left before y, a single token with nothing to join.
    EXPECT_FALSE(telephone::try_concat_devanagari_digits(words, 2));
}

class HindiAddressPass : public PassTable {};
TEST_P(HindiAddressPass, JoinsTheNumber) { EXPECT_EQ(address::process(GetParam().text), GetParam().written); }
// Two digits are enough here: २ ३ becomes २३. A hyphen or हाइफ़न between two numbers is written -
// and बटा is written /, but a hyphen with no number after it stays. A comma closes the number and
// is kept, so ४५ ६७, gives ४५६७, before सेक्टर.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiAddressPass, ::testing::Values(
    PassCase{"\u0967\u0968 - \u0969\u096A", "\u0967\u0968-\u0969\u096A"}, PassCase{"\u0967\u0968 \u092C\u091F\u093E \u0969", "\u0967\u0968/\u0969"}, PassCase{"\u096A\u096B \u096C\u096D, \u0938\u0947\u0915\u094D\u091F\u0930", "\u096A\u096B\u096C\u096D, \u0938\u0947\u0915\u094D\u091F\u0930"},
    PassCase{"\u0968 \u0969", "\u0968\u0969"}, PassCase{"\u0967\u0968 -", "\u0967\u0968 -"}, PassCase{",", ","}, PassCase{"\u0967\u0968,", "\u0967\u0968,"},
    PassCase{"\u092E\u0915\u093E\u0928 \u0967\u0968 \u0939\u093E\u0907\u092B\u093C\u0928 \u096A \u092E\u0947\u0902", "\u092E\u0915\u093E\u0928 \u0967\u0968-\u096A \u092E\u0947\u0902"}, PassCase{"", ""}));

// Leading and trailing spaces come back too, and the number word दो is not read.
TEST(HindiWord, HandsTheTextBack) { EXPECT_EQ(word::process("  \u0926\u094B  "), "  \u0926\u094B  "); }

}  // namespace
}  // namespace veve::itn::hi
