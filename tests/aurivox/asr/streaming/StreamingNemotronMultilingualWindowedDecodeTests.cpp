/*
 * Tests the recognizer's decode of several encoder frames at once through a batched joint model,
 * with the per-frame loops as the reference. A shared fixture loads the recognizer and then swaps
 * in the models a test needs through the probe. Some tests push whole chunks through processChunk
 * and compare tokens, times and decoder state; others call runSpeculative directly with hand-made
 * arrays to see how frames are cut into windows. The recognizer's window counters tell which path
 * ran, and they add up over calls, so their expected values depend on the order of the steps
 * within a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MultilingualTestSupport.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/MultiArrayValues.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using namespace aurivox::testing;
using mirelo::testing::ScopedEnv;
using mirelo::testing::thrownBy;
using mirelo::testing::valuesOf;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using Probe = StreamingNemotronMultilingualAsrManagerProbe;

namespace {

// Writes `value` into one column of every row by stepping through the flat array a row at a time.
// For shape {1, 20, 640} and column 639 it sets elements 639, 1279 and so on, 20 in all. A
// negative column writes nothing.
MLMultiArrayPtr filled(std::vector<std::int64_t> shape, std::int64_t column = -1, float value = 0) {
    auto array = MLMultiArray::make(std::move(shape), MLMultiArrayDataType::float32);
    // Read back from the array because `shape` has been moved from by now.
    const std::int64_t width = array->shape().back();
    if (column >= 0)
        for (std::int64_t i = column; i < array->count(); i += width) array->setValue(i, value);
    return array;
}

// One comparison of the two decodes. The segments are pairs of tone id and seconds, id 0 being
// silence, and must add up to 2.24 s, since the test insists on exactly two chunks of 1.12 s.
// Without a `firstTime` the case expects no token at all.
struct SpeculativeCase {
    std::string name;
    std::vector<ToneSegment> audio;
    bool greedy = false;
    std::optional<double> firstTime;  // the first token's start
    // How many leading tokens share the first token's start; more than one means that a single
    // frame gave several tokens.
    std::size_t tokensAtFirstTime = 0;
};

// Builds recognizers whose models allow the windowed decode. A test may replace or remove models
// afterwards, as long as it does so before the first chunk it wants decoded with them.
class SpeculativeTest : public MultilingualTest {
protected:
    // The projecting encoder, the bare pair, the projected-frame model and the batched joint.
    std::unique_ptr<ChunkRecordingRecognizer> speculative(bool greedy = false,
                                                          const std::string& encoder = "encoder_proj",
                                                          const std::string& batched = "joint_noencproj_batched_tone8") {
        auto recognizer = loaded({.encoder = multilingualVariant(encoder), .fused = false, .stepBuffers = true});
        Probe::putModel(*recognizer, "decoderJointNoEncProj",
                        multilingualVariant(greedy ? "decoder_joint_noencproj_greedy" : "decoder_joint_noencproj"));
        // `greedy` switches this model together with the projected-frame one above, so that the
        // joint that scans a window and the model that finishes a frame agree on what is blank.
        // `batched` has no effect then.
        Probe::putModel(*recognizer, "jointNoEncProjBatched",
                        multilingualVariant(greedy ? "joint_noencproj_batched_greedy8" : batched));
        return recognizer;
    }
};

class MultilingualSpeculative : public SpeculativeTest, public ::testing::WithParamInterface<SpeculativeCase> {};

// Decodes the same audio on two recognizers with the same models, one of them with the windowed
// decode switched off, and requires the same result down to the decoder state.
TEST_P(MultilingualSpeculative, GivesWhatThePerFrameLoopsGive) {
    const SpeculativeCase& c = GetParam();
    const auto chunks = chunksOf(tones(c.audio));
    ASSERT_EQ(chunks.size(), 2u);
    auto fast = speculative(c.greedy);
    auto reference = speculative(c.greedy);
    // `fast` runs before the variable is set. Both recognizers already exist by then, so the
    // switch has to take effect while a chunk is processed, not while the models load.
    for (const auto& chunk : chunks) Probe::processChunk(*fast, chunk);
    {
        const ScopedEnv off("AURIVOX_ENABLE_SMART_SPECULATIVE", "false");
        for (const auto& chunk : chunks) Probe::processChunk(*reference, chunk);
    }
    EXPECT_EQ(reference->speculativeWindowsTotal(), 0) << "the switch turns the speculative decode off";
    EXPECT_GT(fast->speculativeWindowsTotal(), 0);
    // Every window is counted once, either as all blank or as a hit.
    EXPECT_EQ(fast->speculativeWindowsTotal(), fast->speculativeWindowsAllBlank() + fast->speculativeWindowsHitNonBlank());

    EXPECT_EQ(Probe::accumulatedTokenIds(*fast), Probe::accumulatedTokenIds(*reference));
    const auto got = fast->getTokenTimings();
    const auto expected = reference->getTokenTimings();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].tokenId, expected[i].tokenId) << i;
        EXPECT_EQ(got[i].startTime, expected[i].startTime) << i;
    }
    EXPECT_EQ(Probe::lastTokenValue(*fast), Probe::lastTokenValue(*reference));
    // Equal tokens are not enough: a wrong hidden or cell state would only show in the chunks that
    // follow.
    EXPECT_EQ(valuesOf(*Probe::hState(*fast)), valuesOf(*Probe::hState(*reference)));
    EXPECT_EQ(valuesOf(*Probe::cState(*fast)), valuesOf(*Probe::cState(*reference)));

    if (!c.firstTime) {
        EXPECT_TRUE(got.empty());
        // A chunk of 1.12 s has 14 frames of 0.08 s, cut into windows of 8 and 6, so two chunks
        // make four windows.
        EXPECT_EQ(fast->speculativeWindowsAllBlank(), 4) << "8 + 6 frames a chunk";
        return;
    }
    ASSERT_FALSE(got.empty());
    EXPECT_NEAR(got[0].startTime, *c.firstTime, 1e-9);
    std::size_t same = 0;
    while (same < got.size() && got[same].startTime == got[0].startTime) ++same;
    EXPECT_EQ(same, c.tokensAtFirstTime);
}

// Divide a start by 0.08 s to get its frame. 0.16 s is frame 2, the third row of the first window;
// 1.04 s is frame 13, the last of the chunk and row 5 of its second window. In HitAtRowTwo the
// second tone starts at 1.28 s, so the second chunk has a hit too. The greedy case expects ten
// tokens from a tone of one frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultilingualSpeculative,
    ::testing::Values(SpeculativeCase{"AllBlank", {{0, 2.24}}, false, std::nullopt, 0},
                      SpeculativeCase{"HitAtRowTwo", {{0, 0.16}, {200, 0.32}, {0, 0.8}, {300, 0.4}, {0, 0.56}}, false,
                                      0.16, 1},
                      SpeculativeCase{"HitAtTheLastFrame", {{0, 1.04}, {300, 0.08}, {0, 1.12}}, false, 1.04, 1},
                      SpeculativeCase{"TenTokensAtOneFrame", {{0, 0.16}, {200, 0.08}, {0, 2.0}}, true, 0.16, 10}),
    [](const auto& info) { return info.param.name; });

TEST_F(SpeculativeTest, WindowsCoverTheFramesKAtATimeInOneReusedBuffer) {
    auto recognizer = speculative();
    ASSERT_EQ(Probe::batchedK(*recognizer), 8);
    const auto encoded = filled({1, 1024, 20});

    // No frame: nothing runs, but the buffer is there.
    EXPECT_TRUE(Probe::runSpeculative(*recognizer, *encoded, *filled({1, 20, 640}), 0).empty());
    EXPECT_EQ(recognizer->speculativeWindowsTotal(), 0);
    // Holding the pointer lets the later checks tell a reused buffer from a new one of the same
    // shape, and read the rows the last window left in it.
    const MLMultiArrayPtr buffer = Probe::windowBuffer(*recognizer);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->shape(), (std::vector<std::int64_t>{1, 8, 640}));

    // Five frames: one window; its rows past the chunk are zeros, also after a longer window.
    const auto marked = filled({1, 20, 640}, 639, 1.0f);  // a column no tone reads
    // The order matters: the window of 8 first puts ones into all eight rows, so the window of 5
    // has to clear rows 5 to 7. The other way round, leftover values would go unnoticed.
    EXPECT_TRUE(Probe::runSpeculative(*recognizer, *encoded, *marked, 8).empty());
    EXPECT_TRUE(Probe::runSpeculative(*recognizer, *encoded, *marked, 5).empty());
    EXPECT_EQ(Probe::windowBuffer(*recognizer), buffer) << "kept while the window length stays";
    for (std::int64_t row = 0; row < 8; ++row)
        EXPECT_EQ(buffer->value(row * 640 + 639), row < 5 ? 1.0 : 0.0) << row;
    EXPECT_EQ(recognizer->speculativeWindowsTotal(), 2);

    // Twenty blank frames: windows of 8, 8 and 4.
    EXPECT_TRUE(Probe::runSpeculative(*recognizer, *encoded, *filled({1, 20, 640}), 20).empty());
    // Two windows from before plus three new ones; the short last window counts like a full one.
    EXPECT_EQ(recognizer->speculativeWindowsTotal(), 5);
    EXPECT_EQ(recognizer->speculativeWindowsAllBlank(), 5);
    EXPECT_EQ(recognizer->speculativeWindowsHitNonBlank(), 0);
    EXPECT_TRUE(recognizer->getTokenTimings().empty());

    // Another window length: a buffer of its own.
    Probe::putModel(*recognizer, "jointNoEncProjBatched", multilingualVariant("joint_noencproj_batched_tone4"));
    EXPECT_TRUE(Probe::runSpeculative(*recognizer, *encoded, *filled({1, 20, 640}), 20).empty());
    EXPECT_EQ(Probe::windowBuffer(*recognizer)->shape(), (std::vector<std::int64_t>{1, 4, 640}));
    // Twenty frames in windows of 4 add five to the earlier five. The window length follows the
    // batched model in place, not the one loaded first.
    EXPECT_EQ(recognizer->speculativeWindowsTotal(), 10);
}

TEST_F(SpeculativeTest, SixteenBitProjectionsGiveTheSameTokens) {
    // The 450 tone stands for the language tag. It starts at 1.04 s, in the last frame of the
    // first chunk, and runs on into the second, yet must give one token only.
    const auto chunks = chunksOf(tones({{0, 0.24}, {200, 0.4}, {0, 0.4}, {450, 0.3}, {300, 0.5}, {0, 0.4}}));
    auto single = speculative(false, "encoder_proj");
    auto half = speculative(false, "encoder_proj_half");
    for (const auto& chunk : chunks) {
        Probe::processChunk(*single, chunk);
        Probe::processChunk(*half, chunk);
    }
    EXPECT_EQ(Probe::accumulatedTokenIds(*single), (std::vector<int>{200, frenchTag, 300}));
    EXPECT_EQ(Probe::accumulatedTokenIds(*half), Probe::accumulatedTokenIds(*single));
    EXPECT_EQ(half->detectedLanguage(), "fr");
    EXPECT_GT(half->speculativeWindowsHitNonBlank(), 0);
}

TEST_F(SpeculativeTest, AProjectionOfAnotherWidthIsRefused) {
    auto recognizer = speculative();
    const auto error = thrownBy<ASRError>(
        [&] { Probe::runSpeculative(*recognizer, *filled({1, 1024, 5}), *filled({1, 5, 320}), 5); });
    EXPECT_EQ(error.errorDescription(), "ASR processing failed: Nemotron multilingual encoder output `encoder_proj` has "
                                        "shape [1, 5, 320], expected [1, 5, 640]");
    // The width is checked before any window is counted.
    EXPECT_EQ(recognizer->speculativeWindowsTotal(), 0);
}

// One way to break a stage of the windowed decode, and the error text expected from it.
struct SpeculativeFailure {
    std::string name;
    std::string decoder;    // a generated variant in place of the bare decoder ("" keeps it)
    std::string drain;      // the projected-frame model ("" none)
    bool joint;             // the bare joint stays
    std::string message;
};

class MultilingualSpeculativeFailures : public SpeculativeTest,
                                        public ::testing::WithParamInterface<SpeculativeFailure> {};

TEST_P(MultilingualSpeculativeFailures, NameTheirStage) {
    const SpeculativeFailure& c = GetParam();
    auto recognizer = speculative();
    // An empty path leaves the recognizer without this model.
    Probe::putModel(*recognizer, "decoderJointNoEncProj", c.drain.empty() ? std::filesystem::path() : multilingualVariant(c.drain));
    if (!c.decoder.empty()) Probe::putModel(*recognizer, "decoder", nemotronVariant(c.decoder));
    if (!c.joint) Probe::dropModels(*recognizer, false, false, true);
    // The tone starts at 0.24 s, frame 3, so the first window has a non-blank row and the decode
    // must go on to finish that frame. With silence alone the drain would not be reached.
    const auto chunk = tones({{0, 0.24}, {200, 0.88}});
    EXPECT_EQ(thrownBy<ASRError>([&] { Probe::processChunk(*recognizer, chunk); }).errorDescription(),
              "ASR processing failed: " + c.message);
    EXPECT_TRUE(Probe::accumulatedTokenIds(*recognizer).empty()) << "the failed chunk is cut back";
    // A failed chunk must not count as processed either.
    EXPECT_EQ(Probe::processedChunks(*recognizer), 0);
}

// NoDrainModel takes away both the projected-frame model and the bare joint, because either one is
// enough to finish a frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultilingualSpeculativeFailures,
    ::testing::Values(
        SpeculativeFailure{"Decoder", "decoder_no_out", "decoder_joint_noencproj", true, "Speculative decoder failed"},
        SpeculativeFailure{"DrainB3B1", "", "decoder_joint_noencproj_no_logits", true, "Drain B3+B1 failed"},
        SpeculativeFailure{"NoDrainModel", "", "", false,
                           "No decode path: need a fused decoder_joint (B1/B3/B2) or bare decoder+joint"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SpeculativeTest, TheBareDrainFinishesAFrameWithoutFusedModels) {
    auto recognizer = speculative();
    Probe::putModel(*recognizer, "decoderJointNoEncProj", {});
    Probe::processChunk(*recognizer, tones({{0, 0.24}, {200, 0.4}, {300, 0.48}}));
    EXPECT_EQ(Probe::accumulatedTokenIds(*recognizer), (std::vector<int>{200, 300}));
    // The tones start at frames 3 and 8, and each start makes one window a hit.
    EXPECT_EQ(recognizer->speculativeWindowsHitNonBlank(), 2);
}

TEST_F(SpeculativeTest, OnlyZeroFalseOrNoTurnTheSwitchOff) {
    // Silence is enough here, since all-blank windows are counted too.
    const auto chunk = tones({{0, 1.12}});
    for (const auto& [value, on] : std::vector<std::pair<std::string, bool>>{
             {"0", false}, {"FALSE", false}, {"No", false}, {"off", true}, {"", true}, {"1", true}}) {
        // A new recognizer for each value, because the window total is never reset between chunks.
        auto recognizer = speculative();
        const ScopedEnv env("AURIVOX_ENABLE_SMART_SPECULATIVE", value);
        Probe::processChunk(*recognizer, chunk);
        EXPECT_EQ(recognizer->speculativeWindowsTotal() > 0, on) << value;
    }
}

}  // namespace
