// Very long runs of Hindi number words: a run is read in one pass from its last word to its
// first, without going one level deeper per word, so 200,000 words in a row are read like three
// (such a run used to overflow the stack).

#include "itn/hi/cardinal.h"
#include "normalize.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace veve::itn::hi::cardinal {
namespace {

constexpr size_t HINDI_LONG_RUN = 200'000;
constexpr std::string_view SAU = "\u0938\u094C";
constexpr std::string_view EK = "\u090F\u0915";

// The piece written `count` times, with `separator` between the copies and `tail` after them.
std::string hindi_long_text(std::string_view piece, size_t count, std::string_view separator,
                            std::string_view tail = {}) {
    std::string text;
    text.reserve((piece.size() + separator.size()) * count + tail.size());
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += separator;
        text += piece;
    }
    text += tail;
    return text;
}

TEST(HindiLongRuns, ReadsTwoHundredThousandScaleWordsAsOneNumber) {
    const std::vector<std::string_view> scales(HINDI_LONG_RUN, SAU);
    // Scale words that repeat add up.
    EXPECT_EQ(words_to_number(scales), 20'000'000);
    EXPECT_EQ(parse_compound_number(scales), 20'000'000);
    std::vector<std::string_view> counted(scales);
    counted.insert(counted.begin(), EK);
    counted.push_back("\u0926\u094B");
    EXPECT_EQ(words_to_number(counted), 20'000'002);
}

TEST(HindiLongRuns, TwoHundredThousandDigitWordsAreNoOneNumber) {
    const std::vector<std::string_view> digits(HINDI_LONG_RUN, EK);
    EXPECT_EQ(words_to_number(digits), std::nullopt);
    EXPECT_EQ(parse_compound_number(digits), std::nullopt);
}

struct HindiLongRunCase {
    std::string_view description;
    std::string text;
    std::string written;
};

void PrintTo(const HindiLongRunCase& c, std::ostream* out) { *out << c.description; }

class HindiLongRunChain : public ::testing::TestWithParam<HindiLongRunCase> {};

// Through all eleven passes: the cardinal pass writes fifteen words at a time and the telephone
// pass joins the digits it wrote side by side.
TEST_P(HindiLongRunChain, WritesTheWholeRun) {
    EXPECT_EQ(normalize_with_lang(GetParam().text, "hi"), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Hindi, HindiLongRunChain, ::testing::Values(
    HindiLongRunCase{"200,000 sau", hindi_long_text(SAU, HINDI_LONG_RUN, " "),
                     hindi_long_text("\u0967\u096B\u0966\u0966", HINDI_LONG_RUN / 15, "", "\u096B\u0966\u0966")},
    // The time pass reads the run as the hour before "बजे".
    HindiLongRunCase{"200,000 sau, then baje", hindi_long_text(SAU, HINDI_LONG_RUN, " ", " \u092C\u091C\u0947"),
                     "\u0968\u0966\u0966\u0966\u0966\u0966\u0966\u0966:\u0966\u0966"},
    // The date, time and fraction passes look for a number at every word of the run.
    HindiLongRunCase{"200,000 ek", hindi_long_text(EK, HINDI_LONG_RUN, " "),
                     hindi_long_text("\u0967", HINDI_LONG_RUN, "")}));

}  // namespace
}  // namespace veve::itn::hi::cardinal
