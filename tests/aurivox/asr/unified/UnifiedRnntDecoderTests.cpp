/*
 * Drives the RNN-T decoder directly with hand-made encoder frames, so each expected token, frame
 * and state value can be worked out on paper. A test lights chosen frames with token scores,
 * decodes a half-open range of them with a frame offset, and compares the emissions and the state
 * kept between calls: h, c and the last token. That state is what lets a stream be decoded in
 * pieces, so the tests also pin down when it must stay as it was: on an empty range, on a model
 * failure and on a range past the frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UnifiedTestSupport.h"
#include "aurivox/asr/parakeet/unified/UnifiedRnntDecoder.h"
#include "aurivox/shared/ASRError.h"

using namespace aurivox;
using aurivox::testing::FrameScores;
using aurivox::testing::encoderFrames;
using aurivox::testing::loadBundle;
using aurivox::testing::unifiedChannels;
using aurivox::testing::unifiedVariant;
using aurivox::testing::unifiedSet;
using Emission = UnifiedRnntDecoder::Emission;

namespace {

class UnifiedRnntDecoderTest : public ::testing::Test {
protected:
    static std::shared_ptr<platform::coreml::MLModel> setModel(const std::string& name) {
        return loadBundle(unifiedSet() / (name + ".mlmodelc"));
    }
    // A null model stands for the one from the generated set, so a test replaces just the joint or
    // just the prediction network and keeps the rest regular.
    static UnifiedRnntDecoder decoder(std::shared_ptr<platform::coreml::MLModel> joint = nullptr,
                                      std::shared_ptr<platform::coreml::MLModel> prediction = nullptr) {
        return UnifiedRnntDecoder(prediction ? prediction : setModel("parakeet_unified_decoder"),
                                  joint ? joint : setModel("parakeet_unified_joint_decision_single_step"),
                                  UnifiedConfig::latency1120ms());
    }
    // Frames lit with the given tokens at the given frames, the rest blank.
    static platform::coreml::MLMultiArrayPtr frames(int count, const std::vector<std::pair<int, int>>& lit) {
        // Frames absent from the list keep an empty score entry; {1, 300} with a count of 3 lights
        // frame 1 and leaves 0 and 2 blank.
        FrameScores scores(static_cast<std::size_t>(count));
        for (const auto& [frame, token] : lit) scores[static_cast<std::size_t>(frame)][token] = 2.0f;
        return encoderFrames(scores, unifiedChannels);
    }
    static std::vector<double> values(const platform::coreml::MLMultiArrayPtr& array) {
        std::vector<double> result;
        for (std::int64_t i = 0; i < array->count(); ++i) result.push_back(array->value(i));
        return result;
    }
};

TEST_F(UnifiedRnntDecoderTest, DecodesTokensAtTheirFramesWithTheOffset) {
    auto rnnt = decoder();
    // Before any decoding the last token is the blank, 1024.
    EXPECT_EQ(rnnt.lastToken(), 1024);
    const auto encoded = frames(8, {{1, 300}, {2, 300}, {4, 450}, {6, 200}});
    const auto emissions = rnnt.decode(*encoded, 0, 8, 100);
    // 0.875 is exact in binary floating point, so whole emissions can be compared with ==.
    const float p = aurivox::testing::unifiedTokenProb;
    // The repeat at frame 2 is the joint's last-token rule.
    EXPECT_EQ(emissions, (std::vector<Emission>{{300, 101, p}, {450, 104, p}, {200, 106, p}}));
    EXPECT_EQ(rnnt.lastToken(), 200);
    // The kept state has not fed the last token yet: blank, 300 and 450 were fed (h counts the
    // runs from zero, c holds the token fed last).
    for (const double h : values(rnnt.hState())) ASSERT_EQ(h, 3);
    // 200 was emitted last but not yet fed, hence three runs rather than four and a c of 450.
    for (const double c : values(rnnt.cState())) ASSERT_EQ(c, 450);
}

TEST_F(UnifiedRnntDecoderTest, TwoRangesGiveWhatOneRangeGives) {
    const auto encoded = frames(12, {{1, 300}, {3, 450}, {4, 500}, {7, 200}, {10, 600}});
    auto whole = decoder();
    const auto expected = whole.decode(*encoded, 0, 12, 7);
    ASSERT_EQ(expected.size(), 5u);
    // The cuts fall on either side of the tokens: 1 leaves only a blank frame in the first piece,
    // 4 separates the adjacent tokens 450 and 500, 5 comes right after 500, and 11 leaves only a
    // blank at the end. The offset stays 7 for both calls because frame numbers count from the
    // start of the array, not from the cut.
    for (const int cut : {1, 4, 5, 11}) {
        SCOPED_TRACE(cut);
        auto pieces = decoder();
        auto emissions = pieces.decode(*encoded, 0, cut, 7);
        const auto rest = pieces.decode(*encoded, cut, 12, 7);
        emissions.insert(emissions.end(), rest.begin(), rest.end());
        EXPECT_EQ(emissions, expected);
        EXPECT_EQ(values(pieces.hState()), values(whole.hState()));
        EXPECT_EQ(pieces.lastToken(), whole.lastToken());
    }
}

TEST_F(UnifiedRnntDecoderTest, AFrameThatNeverEndsInABlankYieldsTheLimit) {
    // This joint keeps answering 300 on the lit frame, so only the decoder's cap of ten symbols
    // per frame ends the loop and lets it move on to frame 2.
    auto rnnt = decoder(loadBundle(unifiedVariant("joint_greedy")));
    const auto emissions = rnnt.decode(*frames(3, {{1, 300}}), 0, 3, 0);
    ASSERT_EQ(emissions.size(), 10u);
    for (const auto& emission : emissions) {
        EXPECT_EQ(emission.token, 300);
        EXPECT_EQ(emission.frame, 1);
    }
}

TEST_F(UnifiedRnntDecoderTest, AnEmptyRangeLeavesTheState) {
    auto rnnt = decoder();
    rnnt.decode(*frames(3, {{1, 300}}), 0, 3, 0);
    const auto h = values(rnnt.hState());
    EXPECT_TRUE(rnnt.decode(*frames(3, {{1, 450}}), 2, 2, 0).empty());
    // A start beyond the end counts as empty as well; it is not an error, unlike an end beyond the
    // frames.
    EXPECT_TRUE(rnnt.decode(*frames(3, {{1, 450}}), 3, 1, 0).empty());
    EXPECT_EQ(values(rnnt.hState()), h);
    EXPECT_EQ(rnnt.lastToken(), 300);
}

TEST_F(UnifiedRnntDecoderTest, AMissingTokenProbIsZero) {
    auto rnnt = decoder(loadBundle(unifiedVariant("joint_no_prob")));
    EXPECT_EQ(rnnt.decode(*frames(2, {{1, 300}}), 0, 2, 0), (std::vector<Emission>{{300, 1, 0.0f}}));
}

TEST_F(UnifiedRnntDecoderTest, AFailureLeavesTheStateAndResetStartsOver) {
    struct Case {
        std::string name;
        std::shared_ptr<platform::coreml::MLModel> joint, prediction;
        std::string message;
    };
    // Each case swaps one network: the first breaks the joint's answer, the second the prediction
    // network's state output.
    const std::vector<Case> cases{
        {"joint_no_token", loadBundle(unifiedVariant("joint_no_token")), nullptr,
         "ASR processing failed: Unified joint decision missing token_id"},
        {"decoder_no_h", nullptr, loadBundle(unifiedVariant("decoder_no_h")),
         "ASR processing failed: Unified decoder failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto faulty = decoder(c.joint, c.prediction);
        // Taken before the failing call, so the later comparison shows that no partly advanced
        // state was kept.
        const auto h = values(faulty.hState());
        try {
            faulty.decode(*frames(2, {{1, 300}}), 0, 2, 0);
            ADD_FAILURE() << "no error";
        } catch (const ASRError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(values(faulty.hState()), h);
        EXPECT_EQ(faulty.lastToken(), 1024);
    }

    auto rnnt = decoder();
    rnnt.decode(*frames(2, {{1, 300}}), 0, 2, 0);
    // The decode above left 300 as last token and a run counted in h; both must go, or the next
    // utterance would continue from this one.
    rnnt.reset();
    EXPECT_EQ(rnnt.lastToken(), 1024);
    for (const double h : values(rnnt.hState())) ASSERT_EQ(h, 0);
    // After the reset the first step feeds the blank with zero states.
    rnnt.decode(*frames(2, {{1, 300}}), 0, 2, 0);
    // One run only, with the blank as its input: 300 is emitted at frame 1 but would be fed by a
    // later step.
    for (const double h : values(rnnt.hState())) ASSERT_EQ(h, 1);
    for (const double c : values(rnnt.cState())) ASSERT_EQ(c, 1024);
}

TEST_F(UnifiedRnntDecoderTest, ARangeBeyondTheFramesFails) {
    auto rnnt = decoder();
    // The end is exclusive, so 3 would be the largest valid end here and 4 asks for a frame that
    // does not exist.
    EXPECT_THROW(rnnt.decode(*frames(3, {}), 0, 4, 0), ASRError);
    EXPECT_EQ(rnnt.lastToken(), 1024);
}

}  // namespace
