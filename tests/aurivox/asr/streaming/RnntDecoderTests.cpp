/*
 * Tests the greedy token decoder and the encoder cache helpers on small generated networks whose
 * scores are set by the test. A test describes frames as token and score pairs, turns them into an
 * encoder output and compares the emitted tokens, their frames and the state left behind. The
 * parameterised tests run once with separate decoder and joint networks and once with the fused
 * model, and expect the same results from both. Because the last token scores 0 and blank 0.5, a
 * lit token is not emitted twice in a row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StreamingTestSupport.h"
#include "aurivox/asr/parakeet/streaming/EncoderCacheManager.h"
#include "aurivox/asr/parakeet/streaming/RnntDecoder.h"
#include "aurivox/asr/parakeet/streaming/RnntDecoderError.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "support/ThrownBy.h"

using aurivox::EncoderCacheManager;
using aurivox::RnntDecoder;
using aurivox::testing::FrameScores;
using aurivox::testing::encoderFrames;
using aurivox::testing::eouVariant;
using aurivox::testing::eouSet;
using aurivox::testing::loadBundle;
using mirelo::testing::thrownBy;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

// The generated end-of-utterance networks: each frame scores tokens by channel, the last token
// scores 0, blank 0.5; the hidden state counts the accepted steps.
struct Networks {
    std::shared_ptr<platform::coreml::MLModel> decoder = loadBundle(eouSet("160ms") / "decoder.mlmodelc");
    std::shared_ptr<platform::coreml::MLModel> joint = loadBundle(eouSet("160ms") / "joint_decision.mlmodelc");
    std::shared_ptr<platform::coreml::MLModel> fused =
        loadBundle(eouSet("160ms") / "decoder_joint_decision_fused.mlmodelc");
};

const Networks& networks() {
    // The networks are loaded at the first call and shared by the tests after that. Last token and
    // hidden state belong to each RnntDecoder, so tests that build their own do not affect one
    // another.
    static const Networks loaded;
    return loaded;
}

// The reference pair, or the fused model with the pair beside it.
class BothPaths : public ::testing::TestWithParam<bool> {
protected:
    RnntDecoder make() const {
        // The pair is passed in both modes; a null third argument is what selects the separate
        // networks.
        return RnntDecoder(networks().decoder, networks().joint, GetParam() ? networks().fused : nullptr);
    }
};

TEST_P(BothPaths, AFrameGivesAtMostTwoTokens) {
    RnntDecoder decoder = make();
    EXPECT_EQ(decoder.usesFusedModel(), GetParam());
    // Two tokens light every frame: the second step gives the other, and the frame ends there.
    const FrameScores frames(3, {{100, 3.0f}, {200, 2.0f}});
    // In each frame 100 wins with 3.0, then scores 0 as the last token, so 200 wins with 2.0. A
    // third step would give 100 again, so only the limit of two ends the frame. Three frames of
    // two steps make the six states counted below.
    const auto result = decoder.decodeWithEOU(*encoderFrames(frames), 0, 0, std::nullopt);
    EXPECT_EQ(result.tokenIds, (std::vector<int>{100, 200, 100, 200, 100, 200}));
    EXPECT_EQ(result.tokenFrames, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_FALSE(result.eouDetected);
    EXPECT_EQ(decoder.lastToken(), 200);
    EXPECT_EQ(decoder.hState()->value(0), 6.0) << "one prediction state per emitted token";
    EXPECT_EQ(decoder.cState()->value(639), 100.0) << "the state of the step that emitted 200, which read 100";
}

TEST_P(BothPaths, ValidLengthAndSkippedFramesBoundTheFrames) {
    const FrameScores frames{{{100, 3.0f}}, {{150, 3.0f}}, {{200, 3.0f}}, {{250, 3.0f}}, {{300, 3.0f}}};
    const auto output = encoderFrames(frames);
    const struct {
        int skip;
        std::optional<int> valid;
        std::vector<int> tokens;
    } cases[] = {
        {0, std::nullopt, {100, 150, 200, 250, 300}},
        {0, 2, {100, 150}},
        {0, 9, {100, 150, 200, 250, 300}},
        {3, std::nullopt, {250, 300}},
        {5, std::nullopt, {}},
        {7, 9, {}},
        {1, 1, {}},
    };
    // The valid length counts from frame 0, not from the first frame after the skip, so skip 1
    // with length 1 leaves nothing. A length of 9 is cut to the five frames present, and a skip
    // past the end gives an empty result, not an error.
    for (const auto& c : cases) {
        RnntDecoder decoder = make();
        const auto result = decoder.decodeWithEOU(*output, 40, c.skip, c.valid);
        EXPECT_EQ(result.tokenIds, c.tokens) << c.skip;
        EXPECT_FALSE(result.eouDetected);
        // With no frame decoded, the decoder stays as it was built: blank as last token and a zero
        // state.
        if (c.tokens.empty()) {
            EXPECT_EQ(decoder.lastToken(), RnntDecoder::blankId);
            EXPECT_EQ(decoder.hState()->value(0), 0.0);
        }
    }
}

TEST_P(BothPaths, TheEndOfUtteranceStopsTheChunkAndKeepsTheState) {
    RnntDecoder decoder = make();
    // A first call leaves 150 as the last token.
    ASSERT_EQ(decoder.decodeWithEOU(*encoderFrames({{{150, 3.0f}}}), 0, 0, std::nullopt).tokenIds,
              (std::vector<int>{150}));

    // The end of utterance at the first step: nothing emitted, the later frames not decoded.
    auto result = decoder.decodeWithEOU(*encoderFrames({{{1024, 3.0f}}, {{300, 3.0f}}}), 0, 0, std::nullopt);
    // The end of utterance is reported by the flag and never appears among the tokens. Its step is
    // not accepted either: last token and state count stay at 150 and 1 from the first call.
    EXPECT_TRUE(result.eouDetected);
    EXPECT_TRUE(result.tokenIds.empty());
    EXPECT_TRUE(result.tokenFrames.empty());
    EXPECT_EQ(decoder.lastToken(), 150);
    EXPECT_EQ(decoder.hState()->value(0), 1.0);

    // A token, then the end of utterance at the same frame's second step.
    result = decoder.decodeWithEOU(*encoderFrames({{}, {{200, 3.0f}, {1024, 2.0f}}, {{300, 3.0f}}}), 0, 0,
                                   std::nullopt);
    // Frame 0 lights nothing, so blank wins there. In frame 1 the token 200 comes first, then
    // scores 0, and 1024 wins with 2.0. The accepted 200 raises the state count to 2, and frame 2
    // with its 300 is never reached.
    EXPECT_TRUE(result.eouDetected);
    EXPECT_EQ(result.tokenIds, (std::vector<int>{200}));
    EXPECT_EQ(result.tokenFrames, (std::vector<int>{1}));
    EXPECT_EQ(decoder.lastToken(), 200);
    EXPECT_EQ(decoder.hState()->value(0), 2.0);

    // The last token carries into the next call; a reset forgets it.
    EXPECT_TRUE(decoder.decodeWithEOU(*encoderFrames({{{200, 3.0f}}}), 0, 0, std::nullopt).tokenIds.empty());
    // Before the reset 200 is still the last token, so a frame lighting it loses to blank.
    // Afterwards the same frame emits it.
    decoder.resetState();
    EXPECT_EQ(decoder.lastToken(), RnntDecoder::blankId);
    EXPECT_EQ(decoder.hState()->shape(), (std::vector<std::int64_t>{1, 1, 640}));
    EXPECT_EQ(decoder.decodeWithEOU(*encoderFrames({{{200, 3.0f}}}), 0, 0, std::nullopt).tokenIds,
              (std::vector<int>{200}));
}

TEST_P(BothPaths, StridedEncoderOutputsAreReadThroughTheirStrides) {
    const FrameScores frames{{{100, 3.0f}}, {{150, 3.0f}, {600, 1.0f}}, {}, {{1023, 2.0f}}};
    const auto packed = encoderFrames(frames);
    // The same frames time-major in memory, and with every row padded.
    std::vector<float> timeMajor(4 * aurivox::testing::eouChannels), padded(aurivox::testing::eouChannels * 7, -9.0f);
    // The same value goes to index t × channels + c in one buffer and to c × 7 + t in the other.
    // Each padded row has four real values followed by three of -9, so a reader that assumes
    // packed rows would pick up padding or the wrong channel.
    for (int c = 0; c < aurivox::testing::eouChannels; ++c)
        for (int t = 0; t < 4; ++t) {
            const auto value = static_cast<float>(packed->value(c * 4 + t));
            timeMajor[static_cast<std::size_t>(t * aurivox::testing::eouChannels + c)] = value;
            padded[static_cast<std::size_t>(c * 7 + t)] = value;
        }
    // The strides state the memory step per dimension: one element to the next channel, a full set
    // of channels to the next frame.
    const auto transposed = MLMultiArray::make(timeMajor.data(), {1, aurivox::testing::eouChannels, 4},
                                               MLMultiArrayDataType::float32, {4 * aurivox::testing::eouChannels, 1,
                                                                               aurivox::testing::eouChannels});
    const auto rows = MLMultiArray::make(padded.data(), {1, aurivox::testing::eouChannels, 4},
                                         MLMultiArrayDataType::float32, {aurivox::testing::eouChannels * 7, 7, 1});
    for (const auto* array : {packed.get(), transposed.get(), rows.get()}) {
        RnntDecoder decoder = make();
        const auto result = decoder.decodeWithEOU(*array, 0, 0, std::nullopt);
        // Frame 1 gives both 150 and 600, as 1.0 still beats blank's 0.5; frame 2 is silent, so
        // the frame numbers go from 1 to 3.
        EXPECT_EQ(result.tokenIds, (std::vector<int>{100, 150, 600, 1023}));
        EXPECT_EQ(result.tokenFrames, (std::vector<int>{0, 1, 1, 3}));
    }
}

// Bool() runs each parameterised test with false and true, and the function turns the value into a
// readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(RnntDecoder, BothPaths, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Fused" : "Reference"; });

TEST(RnntDecoder, APredictionOfSeveralPositionsIsReadAtItsLast) {
    // "decoder" is [1, 640, 2] with the last token at position 1: read there, a tone is emitted
    // once; read at position 0 (-7) it would come back at every step.
    RnntDecoder wide(loadBundle(eouVariant("decoder_wide")), networks().joint, nullptr);
    // The tone lasts three frames, yet one token is expected: after the first step 350 scores 0
    // and blank wins the rest. The ordinary network below must agree with the wide one.
    const FrameScores frames(3, {{350, 3.0f}});
    EXPECT_EQ(wide.decodeWithEOU(*encoderFrames(frames), 0, 0, std::nullopt).tokenIds, (std::vector<int>{350}));
    RnntDecoder narrow(networks().decoder, networks().joint, nullptr);
    EXPECT_EQ(narrow.decodeWithEOU(*encoderFrames(frames), 0, 0, std::nullopt).tokenIds, (std::vector<int>{350}));
}

TEST(RnntDecoder, AMissingOutputIsNamed) {
    const auto& n = networks();
    const struct {
        const char* decoder;
        const char* joint;
        const char* fused;
        const char* missing;
    } cases[] = {
        {"decoder_no_decoder", nullptr, nullptr, "decoder"},
        {nullptr, "joint_no_token", nullptr, "token_id"},
        {"decoder_no_h", nullptr, nullptr, "h_out"},
        {"decoder_no_c", nullptr, nullptr, "c_out"},
        {nullptr, nullptr, "fused_no_token", "token_id"},
        {nullptr, nullptr, "fused_no_h", "h_out"},
        {nullptr, nullptr, "fused_no_c", "c_out"},
    };
    for (const auto& c : cases) {
        // Each case swaps in one network that lacks one output; a null name keeps the complete
        // one. Without a fused name the third argument is null, so the separate pair is used.
        RnntDecoder decoder(c.decoder ? loadBundle(eouVariant(c.decoder)) : n.decoder,
                            c.joint ? loadBundle(eouVariant(c.joint)) : n.joint,
                            c.fused ? loadBundle(eouVariant(c.fused)) : nullptr);
        const auto error = thrownBy<aurivox::RnntDecoderError>(
            [&] { decoder.decodeWithEOU(*encoderFrames({{{100, 3.0f}}}), 0, 0, std::nullopt); });
        EXPECT_EQ(error.name(), c.missing);
        EXPECT_EQ(std::string(error.what()), std::string("RNNT decoder missing expected output: ") + c.missing);
        // The step fails before its token is recorded, so the last token is still blank, even if
        // only a state output is missing.
        EXPECT_EQ(decoder.lastToken(), RnntDecoder::blankId);
    }
}

TEST(RnntDecoder, AnEncoderOutputOfAnotherRankIsRefused) {
    RnntDecoder decoder(networks().decoder, networks().joint, nullptr);
    // The array has two dimensions where three are required. The error is raised only when a frame
    // is to be decoded, as the last check shows with a skip of 5.
    const auto flat = MLMultiArray::make({1, 5}, MLMultiArrayDataType::float32);
    const auto error = thrownBy<aurivox::ASRError>([&] { decoder.decodeWithEOU(*flat, 0, 0, std::nullopt); });
    EXPECT_EQ(std::string(error.what()),
              "ASR processing failed: Parakeet EOU encoder output `encoded_output` has shape [1, 5], expected "
              "[1, H, T]");
    // With nothing to decode nothing is read.
    EXPECT_TRUE(decoder.decodeWithEOU(*flat, 0, 5, std::nullopt).tokenIds.empty());
}

TEST(EncoderCacheManager, InitialCachesAreZeroOfTheirShapesAndTypes) {
    // The shapes are given in the order channel, time, length. The length cache is the only one of
    // integer type.
    const auto caches = EncoderCacheManager::createInitialCaches({{17, 1, 70, 512}, {17, 1, 512, 8}, {1}});
    EXPECT_EQ(caches.channel->shape(), (std::vector<std::int64_t>{17, 1, 70, 512}));
    EXPECT_EQ(caches.channel->dataType(), MLMultiArrayDataType::float32);
    EXPECT_EQ(caches.time->shape(), (std::vector<std::int64_t>{17, 1, 512, 8}));
    EXPECT_EQ(caches.len->dataType(), MLMultiArrayDataType::int32);
    ASSERT_EQ(caches.len->count(), 1);
    EXPECT_EQ(caches.len->value(0), 0.0);
    // Checking every 997th of the 69632 elements keeps the test quick while still reaching across
    // the whole array.
    for (std::int64_t i = 0; i < caches.time->count(); i += 997) EXPECT_EQ(caches.time->value(i), 0.0);
    // The empty second shape must make the whole call fail, although the other two are usable.
    EXPECT_THROW(EncoderCacheManager::createInitialCaches({{1, 2}, {}, {1}}), std::exception);
}

TEST(EncoderCacheManager, CachesAreTakenFromTheOutputsPresent) {
    const auto channel = MLMultiArray::make({2}, MLMultiArrayDataType::float32);
    const auto len = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    const platform::coreml::MLDictionaryFeatureProvider output(
        {{"new_channel", platform::coreml::MLFeatureValue(channel)},
         {"new_len", platform::coreml::MLFeatureValue(len)},
         {"not_an_array", platform::coreml::MLFeatureValue(nullptr)}});
    // No output is called "new_time", so that cache is null while the other two are still filled;
    // a missing name is not an error. The equality below compares pointers, so the caches are the
    // very arrays of the output, not copies.
    auto caches = EncoderCacheManager::extractCachesFromOutput(output, "new_channel", "new_time", "new_len");
    EXPECT_EQ(caches.channel, channel);
    EXPECT_EQ(caches.time, nullptr);
    EXPECT_EQ(caches.len, len);
    // The position of an argument decides which cache it fills, not the name: "new_channel" passed
    // second becomes the time cache. A feature that holds no array gives null, just like an absent
    // one.
    caches = EncoderCacheManager::extractCachesFromOutput(output, "not_an_array", "new_channel", "x");
    EXPECT_EQ(caches.channel, nullptr);
    EXPECT_EQ(caches.time, channel);
    EXPECT_EQ(caches.len, nullptr);
}

}  // namespace
