#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TdtTestSupport.h"
#include "aurivox/asr/parakeet/AsrModels.h"
#include "aurivox/asr/parakeet/TdtDecoderV3.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::runFrontEnd;
using aurivox::testing::tdtModel;
using aurivox::testing::ToneSegment;
using aurivox::testing::toneAudio;

namespace {

namespace fs = std::filesystem;

fs::path setFolder(AsrModelVersion version) { return tdtModel("sets/" + folderName(version)); }

// The decoder settings a manager would use for the version.
ASRConfig versionConfig(AsrModelVersion version) {
    return aurivox::testing::configWith([&](TdtConfig& tdt) { tdt.blankId = blankId(version); },
                                        encoderHiddenSize(version));
}

struct ToneCase {
    AsrModelVersion version;
    const char* encoder;  // the bundle used as encoder; "" for the set's own
};

std::string caseName(const ::testing::TestParamInfo<ToneCase>& info) {
    std::string name = folderName(info.param.version) + (info.param.encoder[0] ? std::string("_") + info.param.encoder : "");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The generated sets decode tone-coded audio into the tokens the tones name, each once, at
// the frame where its tone begins.
class ToneDecode : public ::testing::TestWithParam<ToneCase> {
protected:
    mirelo::testing::TempDir temp;
};

TEST_P(ToneDecode, EachToneGivesItsTokenOnceAtItsFirstFrame) {
    const ToneCase& c = GetParam();
    AsrModels models = AsrModels::loadLocal(setFolder(c.version), c.version);
    if (c.encoder[0]) models.encoder = platform::coreml::MLModel::load(setFolder(c.version) / c.encoder);
    // Silence 0.4 s, token 100 for 0.8 s, 250 for 0.4 s, silence 0.8 s, 100 again for 0.4 s,
    // then silence to 8 s.
    const std::vector<float> samples = toneAudio(temp.path(), {{0, 0.4}, {100, 0.8}, {250, 0.4}, {0, 0.8},
                                                               {100, 0.4}, {0, 5.2}});
    ASSERT_EQ(samples.size(), 128000u);
    const auto features = runFrontEnd(*models.preprocessor, models.encoder.get(), samples, 0, 128000);
    EXPECT_EQ(features.encoderLength, 100);

    TdtDecoderV3 decoder(versionConfig(c.version));
    TdtDecoderState state(decoderLayers(c.version));
    const TdtHypothesis hypothesis = decoder.decodeWithTimings(features.encoder, features.encoderLength, 100,
                                                               *models.decoder, *models.joint, state, 0, true, 0);
    EXPECT_EQ(hypothesis.ySequence, (std::vector<int>{100, 250, 100}));
    EXPECT_EQ(hypothesis.timestamps, (std::vector<int>{5, 15, 30}));
    EXPECT_EQ(hypothesis.tokenDurations, (std::vector<int>{1, 1, 1}));
    for (const float confidence : hypothesis.tokenConfidences) EXPECT_NEAR(confidence, 0.95f, 1e-6);
    EXPECT_EQ(models.vocabulary.at(hypothesis.ySequence[0]), "\u2581t100");
}

INSTANTIATE_TEST_SUITE_P(Sets, ToneDecode,
                         ::testing::Values(ToneCase{AsrModelVersion::v2, ""}, ToneCase{AsrModelVersion::v3, ""},
                                           ToneCase{AsrModelVersion::v3, "Encoder_v2.mlmodelc"},
                                           ToneCase{AsrModelVersion::v3, "EncoderInt4.mlmodelc"},
                                           ToneCase{AsrModelVersion::brisle, ""},
                                           ToneCase{AsrModelVersion::vantor, ""},
                                           ToneCase{AsrModelVersion::tdtCtc110m, ""},
                                           ToneCase{AsrModelVersion::tdtJa, ""}),
                         caseName);

// Two overlapping windows decoded with one state: the second starts 25 frames into its audio
// (where the first one's valid frames ended), does not repeat the tone that runs across the
// border, and the prediction network's arrays are the same ones, advanced in place.
TEST(ToneWindows, TwoWindowsSharingAStateContinueFromItsTimeJumpAndLastToken) {
    mirelo::testing::TempDir temp;
    const AsrModels models = AsrModels::loadLocal(setFolder(AsrModelVersion::v3), AsrModelVersion::v3);
    // Token 50 at frames 10-19, token 300 at frames 90-109 (across the first window's end at
    // frame 100), token 75 at frames 120-129.
    const std::vector<float> samples = toneAudio(temp.path(), {{0, 0.8}, {50, 0.8}, {0, 5.6}, {300, 1.6}, {0, 0.8},
                                                               {75, 0.8}, {0, 4.0}});
    TdtDecoderV3 decoder(versionConfig(AsrModelVersion::v3));
    TdtDecoderState state(2);
    const auto hidden = state.hiddenState;
    const auto cell = state.cellState;

    const auto first = runFrontEnd(*models.preprocessor, models.encoder.get(), samples, 0, 128000);
    const TdtHypothesis one = decoder.decodeWithTimings(first.encoder, first.encoderLength, 100, *models.decoder,
                                                        *models.joint, state, 0, false, 0);
    EXPECT_EQ(one.ySequence, (std::vector<int>{50, 300}));
    EXPECT_EQ(one.timestamps, (std::vector<int>{10, 90}));
    ASSERT_TRUE(state.timeJump);
    EXPECT_EQ(*state.timeJump, 0);
    EXPECT_EQ(state.lastToken, 300);
    // Primed once on blank, then one run per token: h_out = h_in + 1 on every value.
    EXPECT_EQ(state.hiddenState->value(0), 3);
    EXPECT_EQ(state.cellState->value(0), 300);

    // The second window begins at frame 75 (sample 96000); frames 0-24 are the overlap.
    const auto second = runFrontEnd(*models.preprocessor, models.encoder.get(), samples, 96000,
                                    static_cast<int>(samples.size()) - 96000);
    const TdtHypothesis two = decoder.decodeWithTimings(second.encoder, second.encoderLength, second.encoderLength,
                                                        *models.decoder, *models.joint, state, 0, true, 75);
    EXPECT_EQ(two.ySequence, (std::vector<int>{75}));
    EXPECT_EQ(two.timestamps, (std::vector<int>{120}));
    EXPECT_EQ(state.lastToken, 75);
    EXPECT_FALSE(state.timeJump);
    EXPECT_EQ(state.hiddenState, hidden);
    EXPECT_EQ(state.cellState, cell);
    // The projection is not carried over: one run on the carried token 300, one on 75.
    EXPECT_EQ(hidden->value(0), 5);
    EXPECT_EQ(hidden->value(hidden->count() - 1), 5);
    EXPECT_EQ(cell->value(0), 75);
}

}  // namespace
