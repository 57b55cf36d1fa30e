#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinSyllableText.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinToneSandhiPOS.h"

namespace aurivox {
namespace {

using mandarin_test::syllables;
using mandarin_test::text;
using MandarinToneSandhiPOSWords = std::vector<std::pair<size_t, size_t>>;

struct POSCase {
    const char* before;
    MandarinToneSandhiPOSWords words;
    std::vector<std::string> tags;
    const char* after;
};

class MandarinToneSandhiPOSApply : public ::testing::TestWithParam<POSCase> {};

TEST_P(MandarinToneSandhiPOSApply, UsesWordsAndTags) {
    const auto& c = GetParam();
    auto list = syllables(c.before);
    MandarinToneSandhiPOS::apply(list, c.words, c.tags);
    EXPECT_EQ(text(list), c.after) << c.before;
}

INSTANTIATE_TEST_SUITE_P(Cases, MandarinToneSandhiPOSApply, ::testing::Values(
    // 不: A-not-A keeps tone 4; elsewhere bu2 before tone 4.
    POSCase{"shi4 bu4 shi4", {{0, 1}, {1, 2}, {2, 3}}, {"v", "d", "v"}, "shi4 bu4 shi4"},
    POSCase{"bu4 shi4", {{0, 1}, {1, 2}}, {"d", "v"}, "bu2 shi4"},
    POSCase{"hao4 bu4 shi4", {{0, 1}, {1, 2}, {2, 3}}, {"v", "d", "v"}, "hao4 bu2 shi4"},
    // 一: a one-syllable numeral keeps tone 1; otherwise the plain table.
    POSCase{"yi1 ge4", {{0, 1}, {1, 2}}, {"m", "q"}, "yi1 ge4"},
    POSCase{"yi1 ge4", {{0, 2}}, {"m"}, "yi2 ge4"},
    POSCase{"yi1 ding4", {{0, 2}}, {"d"}, "yi2 ding4"},
    POSCase{"yi1 tian1", {{0, 1}, {1, 2}}, {"d", "n"}, "yi4 tian1"},
    POSCase{"yi1 ding4", {{1, 2}}, {"m"}, "yi2 ding4"},  // a syllable no word covers is no numeral
    POSCase{"yi1 ge5", {{0, 1}, {1, 2}}, {"d", "q"}, "yi1 ge5"},
    // Third tones: within each word first, then across each boundary.
    POSCase{"hao3 ma3", {{0, 1}, {1, 2}}, {"a", "y"}, "hao2 ma3"},
    POSCase{"ni3 hao3", {{0, 2}}, {"l"}, "ni2 hao3"},
    POSCase{"ni3 hao3 ma3", {{0, 1}, {1, 3}}, {"r", "a"}, "ni3 hao2 ma3"},
    POSCase{"mai3 hao3 jiu3", {{0, 1}, {1, 2}, {2, 3}}, {"v", "a", "n"}, "mai2 hao2 jiu3"},
    POSCase{"hao3 ma3", {{0, 1}, {1, 1}}, {"a", "x"}, "hao3 ma3"},  // an empty word joins nothing
    // Ranges are clipped to the list; a reversed range covers nothing.
    POSCase{"hao3 ma3", {{0, 1}, {1, 9}}, {"a", "y"}, "hao2 ma3"},
    POSCase{"yi1 ge4", {{0, 1}, {5, 2}}, {"m", "q"}, "yi1 ge4"},
    POSCase{"yi1", {}, {}, "yi1"}));

TEST(MandarinToneSandhiPOSApply, RefusesTagsThatDoNotMatchTheWords) {
    auto list = syllables("yi1 ding4");
    EXPECT_THROW(MandarinToneSandhiPOS::apply(list, {{0, 2}}, {}), std::invalid_argument);
    EXPECT_THROW(MandarinToneSandhiPOS::apply(list, {{0, 1}}, {"m", "d"}), std::invalid_argument);
    EXPECT_THROW(MandarinToneSandhiPOS::apply(list, {}, {}), std::invalid_argument);
    EXPECT_EQ(text(list), "yi1 ding4");
}

}  // namespace
}  // namespace aurivox
