#include <gtest/gtest.h>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinErhua.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinSyllableText.h"

namespace aurivox {
namespace {

using mandarin_test::syllables;
using mandarin_test::text;

struct MergeCase {
    const char* before;
    const char* after;
};

class MandarinErhuaMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(MandarinErhuaMerge, FoldsErIntoTheSyllableBefore) {
    auto list = syllables(GetParam().before);
    MandarinErhua::merge(list);
    EXPECT_EQ(text(list), GetParam().after) << GetParam().before;
}

INSTANTIATE_TEST_SUITE_P(Cases, MandarinErhuaMerge, testing::Values(
    MergeCase{"hua4 er5", "hua4r"},
    MergeCase{"shi2 er4", "shi2r"},     // the er syllable's tone is not looked at
    MergeCase{"er2 er2", "er2 er2"},
    MergeCase{"er2", "er2"},
    MergeCase{"", ""},
    MergeCase{"5 er2", "5 er2"},        // an empty base takes no mark
    MergeCase{"hua1 er5 er5", "hua1r er5"},  // from the end: the later pair is er er
    MergeCase{"na4 er5 hua1 er2", "na4r hua1r"},
    MergeCase{"wan2 er2 ge4", "wan2r ge4"},
    MergeCase{"hua4r er5", "hua4r"}));

}  // namespace
}  // namespace aurivox
