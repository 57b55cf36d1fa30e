/*
 * Runs the tone rules that need no word boundaries or tags over syllable lists written as text,
 * and compares the rewritten list as text. The list is changed in place, so the input string is
 * what identifies a failing case.
 */
#include <gtest/gtest.h>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinSyllableText.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinToneSandhi.h"

namespace aurivox {
namespace {

using mandarin_test::syllables;
using mandarin_test::text;

struct SandhiCase {
    const char* before;
    const char* after;
};

class MandarinToneSandhiApply : public ::testing::TestWithParam<SandhiCase> {};

TEST_P(MandarinToneSandhiApply, ChangesTheTonesOfBuYiAndThirdToneRuns) {
    auto list = syllables(GetParam().before);
    MandarinToneSandhi::apply(list);
    EXPECT_EQ(text(list), GetParam().after) << GetParam().before;
}

// 一 turns to tone 2 before tone 4, to tone 4 before tones 1 to 3, and stays 1 before tone 5 or at
// the end. In a run of third tones the last one keeps its tone: 3 3 3 becomes 2 2 3.
INSTANTIATE_TEST_SUITE_P(Cases, MandarinToneSandhiApply, ::testing::Values(
    SandhiCase{"bu4 shi4", "bu2 shi4"},
    SandhiCase{"bu4 hao3", "bu4 hao3"},
    SandhiCase{"shi4 bu4 shi4", "shi4 bu2 shi4"},  // no A-not-A exception here
    SandhiCase{"yi1 ding4", "yi2 ding4"},
    SandhiCase{"yi1 tian1", "yi4 tian1"},
    SandhiCase{"yi1 ren2", "yi4 ren2"},
    SandhiCase{"yi1 qi3", "yi4 qi3"},
    SandhiCase{"yi1 ge5", "yi1 ge5"},
    SandhiCase{"shi2 yi1", "shi2 yi1"},            // at the end of the list
    SandhiCase{"yi1 bu4 shi4", "yi2 bu2 shi4"},    // 一 sees 不's tone before the change
    SandhiCase{"yi2 ding4", "yi2 ding4"},
    SandhiCase{"ni3 hao3 ma3", "ni2 hao2 ma3"},
    SandhiCase{"ni3 hao3 ma1 mai3 ma3", "ni2 hao3 ma1 mai2 ma3"},
    SandhiCase{"hao3", "hao3"},
    SandhiCase{"", ""},
    SandhiCase{"bu4r shi4", "bu2r shi4"}));        // erhua does not matter

}  // namespace
}  // namespace aurivox
