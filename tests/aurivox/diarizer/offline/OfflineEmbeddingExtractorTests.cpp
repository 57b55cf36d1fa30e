/*
 * Checks how the embedding extractor turns speaker activity per window into timed embeddings. Most
 * tests build activity rows, wrap them in a SegmentationOutput or push them through a chunk
 * stream, and run an extractor whose embedding model is a probe that returns parts of the weights
 * it was given. That makes the mask sent to the model visible in the result, so mask cleaning,
 * resampling, skipping and reuse can be checked with exact numbers. Batch counts are not part of
 * the results and are read from the profiling line on standard error. The last tests cover streams
 * that are still being filled, that fail, or that are cancelled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <regex>
#include <thread>
#include <vector>

#include "../clustering/LogLines.h"
#include "OfflineModels.h"
#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/extraction/OfflineEmbeddingExtractor.h"
#include "aurivox/diarizer/offline/extraction/WeightInterpolation.h"
#include "aurivox/shared/ArrayAudioSampleSource.h"
#include "platform/foundation/CancellationError.h"

namespace aurivox {

// Forwards to the extractor's static shape helpers, so that they can be tried on hand-made
// constraints without building a model for each.
struct OfflineEmbeddingExtractorTestAccess {
    using Constraint = std::optional<platform::coreml::MLMultiArrayConstraint>;
    static std::int64_t resolveElementCount(const Constraint& c, std::int64_t fallback) {
        return OfflineEmbeddingExtractor::resolveElementCount(c, fallback);
    }
    static std::int64_t dimensionHint(const Constraint& c) { return OfflineEmbeddingExtractor::dimensionHint(c); }
    static std::vector<std::int64_t> sanitizedShape(const Constraint& c, const std::vector<std::int64_t>& fallback) {
        return OfflineEmbeddingExtractor::sanitizedShape(c, fallback);
    }
};

}  // namespace aurivox

using namespace aurivox;
using aurivox::testing::offlineModel;
using aurivox::testing::offlinePLDA;
using platform::coreml::MLMultiArrayConstraint;
using platform::coreml::MLMultiArrayShapeConstraint;
using OfflineEmbeddingExtractorAccess = OfflineEmbeddingExtractorTestAccess;

namespace {

constexpr int offlineEmbeddingExtractorFrames = 589;
constexpr double frameDuration = 10.0 / 589;

// Uses the probe in place of a real embedding model; the filter bank and PLDA transform are still
// run. With no argument the default configuration applies, including its batch size and its
// minimum clean length.
OfflineEmbeddingExtractor probeExtractor(OfflineDiarizerConfig config = {}) {
    return OfflineEmbeddingExtractor(offlineModel("OfflineFBank"), offlineModel("OfflineEmbeddingProbe"), offlinePLDA(),
                                     std::move(config));
}

// What the probe saw: weights[0:200], weights[280:335] and the sum of all weights.
struct Seen {
    std::vector<float> head, middle;
    float total = 0;
};
// Undoes the probe's packing: elements 0-199 are the head, 200-254 the middle and 255 the sum. The
// embedding must have at least 256 elements, because nothing is checked here.
Seen seen(const std::vector<float>& embedding) {
    return {{embedding.begin(), embedding.begin() + 200}, {embedding.begin() + 200, embedding.begin() + 255}, embedding[255]};
}

// A window whose local speakers are active on the given frame ranges [from, to).
std::vector<std::vector<float>> offlineEmbeddingExtractorWindow(const std::vector<std::vector<std::pair<int, int>>>& activity,
                                       int frameCount = offlineEmbeddingExtractorFrames) {
    // Rows are indexed by frame first and speaker second, and everything not covered by a range
    // stays 0. Ranges may overlap between speakers, but must end at or before frameCount, as the
    // writes below are unchecked.
    std::vector<std::vector<float>> rows(frameCount, std::vector<float>(activity.size(), 0.0f));
    for (std::size_t s = 0; s < activity.size(); ++s) {
        for (const auto& [from, to] : activity[s]) {
            for (int f = from; f < to; ++f) rows[f][s] = 1.0f;
        }
    }
    return rows;
}

SegmentationOutput segmentation(const std::vector<std::vector<std::vector<float>>>& windows,
                                double duration = frameDuration) {
    SegmentationOutput output;
    output.speakerWeights = windows;
    output.numChunks = static_cast<std::int64_t>(windows.size());
    // The frame count is taken from the first window alone, so an empty window may be put later in
    // the list but not first.
    output.numFrames = windows.empty() ? 0 : static_cast<std::int64_t>(windows[0].size());
    output.numSpeakers = 3;
    output.frameDuration = duration;
    // Windows start 2 s apart, at 0, 2, 4 and so on, so 10 s windows overlap. Tests that compare
    // start times rely on this step.
    for (std::size_t i = 0; i < windows.size(); ++i) output.chunkOffsets.push_back(2.0 * static_cast<double>(i));
    return output;
}

// Takes one speaker's column out of the rows, giving the full mask with overlap still in it.
std::vector<float> speakerMask(const std::vector<std::vector<float>>& rows, std::size_t speaker) {
    std::vector<float> mask;
    for (const auto& row : rows) mask.push_back(row[speaker]);
    return mask;
}

// 20 s at 16 kHz, enough for windows starting at 0, 2 and 4 s to be filled completely. A constant
// signal will do, since the probe reports weights and not sound.
const std::vector<float> audio(20 * 16000, 0.01f);

// The "[Profiling] Embedding timings: ..." line, empty when none was written.
std::string profilingLine(const std::function<void()>& work) {
    const auto text = aurivox::testing::standardErrorText(work);
    const auto at = text.find("[Profiling] Embedding timings: ");
    // If no line break follows, the subtraction gives a very large length and substr stops at the
    // end of the text.
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

TEST(OfflineEmbeddingExtractor, ReadsItsShapesFromTheModels) {
    const auto extractor = probeExtractor();
    EXPECT_EQ(extractor.fbankInputShape, (std::vector<std::int64_t>{1, 1, 160000}));
    EXPECT_EQ(extractor.audioSampleCount, 160000);
    EXPECT_EQ(extractor.weightInputShape, (std::vector<std::int64_t>{1, 589}));
    EXPECT_EQ(extractor.weightFrameCount, 589);
    // The default configuration reaches the upper limit of the batch size, which BatchLimit
    // explores with other values.
    EXPECT_EQ(extractor.modelBatchLimit, 32);
}

TEST(OfflineEmbeddingExtractor, ShapesComeFromEnumeratedShapesOrRangeLowerBounds) {
    MLMultiArrayConstraint enumerated;
    enumerated.shape = {1, 1, 0};
    enumerated.shapeConstraint.type = MLMultiArrayShapeConstraint::Type::enumerated;
    enumerated.shapeConstraint.enumeratedShapes = {{1, 80000}, {1, 160000}};
    // The dimensions are counted on the enumerated shapes, which have two, and not on the default
    // shape, which has three.
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::dimensionHint(enumerated), 2);
    // The first enumerated shape wins, over the second one and over the fallback.
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::sanitizedShape(enumerated, {1, 1, 160000}), (std::vector<std::int64_t>{1, 80000}));
    // The default shape's last dimension is not set: the one before it counts.
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::resolveElementCount(enumerated, 7), 1);

    MLMultiArrayConstraint ranged;
    ranged.shapeConstraint.type = MLMultiArrayShapeConstraint::Type::range;
    // Each pair is a lower and an upper bound, and nullopt leaves the size open at the top. Only
    // the lower bounds matter to the checks below.
    ranged.shapeConstraint.sizeRangeForDimension = {{0, 32}, {1, 1}, {16000, std::nullopt}};
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::dimensionHint(ranged), 3);
    // A lower bound of 0 takes the fallback's dimension.
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::sanitizedShape(ranged, {4, 1, 160000}), (std::vector<std::int64_t>{4, 1, 16000}));
    // The element count does not look at the ranges: with no default shape it is the fallback,
    // 589, and not the last lower bound of 16000.
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::resolveElementCount(ranged, 589), 589);

    MLMultiArrayConstraint plain;
    plain.shape = {1, -1, 0};
    // Sizes of 0 or below count as not set. The fallback has a single entry, and that 2 fills both
    // open positions, although neither has a partner in the fallback.
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::sanitizedShape(plain, {2}), (std::vector<std::int64_t>{1, 2, 2}));
    // Without a constraint the fallback is used, but its own 0 is raised to 1 so that no dimension
    // is empty.
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::sanitizedShape(std::nullopt, {0, 3}), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::resolveElementCount(std::nullopt, 589), 589);
    EXPECT_EQ(OfflineEmbeddingExtractorAccess::dimensionHint(std::nullopt), 0);
}

// Pairs a configured batch size with the batch counts expected in the profiling line.
class BatchLimit : public ::testing::TestWithParam<std::pair<std::int64_t, std::string>> {};

// Three windows with one usable mask each give three masks to share out. A size of 0 acts as 1 and
// gives three batches, a size of 2 gives batches of two and one, and with 100 the three fit into
// one.
TEST_P(BatchLimit, IsClampedToOneThroughThirtyTwo) {
    OfflineDiarizerConfig config;
    config.embedding.batchSize = GetParam().first;
    const auto extractor = probeExtractor(config);
    const auto rows = offlineEmbeddingExtractorWindow({{{0, 300}}});
    const auto line = profilingLine([&] { extractor.extractEmbeddings(audio, segmentation({rows, rows, rows})); });
    EXPECT_NE(line.find(GetParam().second), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BatchLimit,
                         ::testing::Values(std::pair{std::int64_t{0}, std::string("batches(fbank=3, plda=3)")},
                                           std::pair{std::int64_t{100}, std::string("batches(fbank=1, plda=1)")},
                                           std::pair{std::int64_t{2}, std::string("batches(fbank=2, plda=2)")}));

// Holds the filter bank model, the embedding model and the expected message, in that order. Each
// case breaks one input or output and leaves the rest of the contract intact.
class MissingContract : public ::testing::TestWithParam<std::array<std::string, 3>> {};

// The contract is checked in the constructor, so a wrong model is reported before audio is
// touched.
TEST_P(MissingContract, FailsTheConstruction) {
    const auto& [fbank, embedding, message] = GetParam();
    std::string logged;
    try {
        // The exception has to pass out through the capturing helper to reach the handler below.
        logged = aurivox::testing::standardErrorText([&] {
            OfflineEmbeddingExtractor(offlineModel(fbank), offlineModel(embedding), offlinePLDA(), {});
        });
        FAIL() << "constructed without " << message;
    } catch (const OfflineDiarizationError& error) {
        EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::modelNotLoaded);
        EXPECT_EQ(error.message(), message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, MissingContract,
    ::testing::Values(
        std::array<std::string, 3>{"OfflineFBankNoAudio", "OfflineEmbedding",
                                   "FBANK model is missing `audio` multiarray input; required for offline pipeline"},
        std::array<std::string, 3>{"OfflineFBankNoFeatures", "OfflineEmbedding",
                                   "FBANK model missing `fbank_features` multiarray output"},
        std::array<std::string, 3>{"OfflineFBank", "OfflineEmbeddingNoFeatures",
                                   "Embedding model missing `fbank_features` multiarray input"},
        std::array<std::string, 3>{"OfflineFBank", "OfflineEmbeddingNoWeights",
                                   "Embedding model missing `weights` multiarray input"},
        std::array<std::string, 3>{"OfflineFBank", "OfflineEmbeddingNoEmbedding",
                                   "Embedding model missing `embedding` multiarray output"}));

// Speaker 1's full mask has 200 frames, more than a fifth of the window (117.8), so it is the lack
// of frames without overlap that drops it, not its length.
TEST(OfflineEmbeddingExtractor, ASpeakerHeardOnlyInOverlapIsSkipped) {
    // Speaker 0 talks over frames 0-399, speaker 1 only while speaker 0 does (100-299).
    const auto rows = offlineEmbeddingExtractorWindow({{{0, 400}}, {{100, 300}}, {}});
    const auto results = probeExtractor().extractEmbeddings(audio, segmentation({rows}));
    ASSERT_EQ(results.size(), 1u);
    const auto& result = results[0];
    EXPECT_EQ(result.chunkIndex, 0);
    EXPECT_EQ(result.speakerIndex, 0);
    // The overlap is cut out of speaker 0's mask: 200 clean frames, more than the 59 needed.
    auto clean = speakerMask(rows, 0);
    std::fill(clean.begin() + 100, clean.begin() + 300, 0.0f);
    EXPECT_EQ(result.frameWeights, clean);
    EXPECT_EQ(result.startFrame, 0);
    // The end frame is inclusive, and the span runs from the first to the last active frame: the
    // gap at 100-299 does not split it.
    EXPECT_EQ(result.endFrame, 399);
    EXPECT_DOUBLE_EQ(result.startTime, 0.0);
    // The end time is the end of the last frame, hence 400 frames and not 399, about 6.79 s.
    EXPECT_DOUBLE_EQ(result.endTime, 400 * frameDuration);
    EXPECT_FLOAT_EQ(seen(result.embedding256).total, 200.0f);
    EXPECT_EQ(result.rho128.size(), 128u);
}

// At 58.9 frames a second, 5 s needs 295 frames. The cleaned mask has only 200, so the full mask
// of 400 is used, overlap included.
TEST(OfflineEmbeddingExtractor, TooShortACleanMaskFallsBackToTheFullOne) {
    OfflineDiarizerConfig config;
    config.embedding.minSegmentDurationSeconds = 5.0;  // 295 frames
    const auto rows = offlineEmbeddingExtractorWindow({{{0, 400}}, {{100, 300}}, {}});
    const auto results = probeExtractor(config).extractEmbeddings(audio, segmentation({rows}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].frameWeights, speakerMask(rows, 0));
    const auto probe = seen(results[0].embedding256);
    // Frames 280-299 lie in the overlap and would be 0 in the cleaned mask. Seeing 1 throughout
    // shows which mask the model received.
    EXPECT_EQ(probe.middle, std::vector<float>(55, 1.0f));
    EXPECT_FLOAT_EQ(probe.total, 400.0f);
}

TEST(OfflineEmbeddingExtractor, MasksBelowAFifthOfTheWindowAreSkipped) {
    // 117 frames is under 0.2 × 589; 118 is not.
    const auto rows = offlineEmbeddingExtractorWindow({{{0, 117}}, {{200, 318}}, {}});
    const auto results = probeExtractor().extractEmbeddings(audio, segmentation({rows}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].speakerIndex, 1);
    EXPECT_EQ(results[0].startFrame, 200);
    EXPECT_EQ(results[0].endFrame, 317);
}

// Output i reads from source position (i + 0.5) × 2/4 − 0.5, which gives −0.25, 0.25, 0.75 and
// 1.25. Positions outside 0 to 1 are held at the edge, so the first and last outputs copy a source
// value.
TEST(WeightInterpolation, TwoToFourUsesHalfSampleCentres) {
    const WeightInterpolation::InterpolationCoefficients coefficients(2, 4);
    EXPECT_EQ(coefficients.lowerIndices, (std::vector<std::int64_t>{0, 0, 0, 1}));
    EXPECT_EQ(coefficients.upperIndices, (std::vector<std::int64_t>{1, 1, 1, 1}));
    EXPECT_EQ(coefficients.lowerWeights, (std::vector<float>{1.0f, 0.75f, 0.25f, 1.0f}));
    EXPECT_EQ(coefficients.upperWeights, (std::vector<float>{0.0f, 0.25f, 0.75f, 0.0f}));
    EXPECT_EQ(coefficients.maxSourceIndex, 1);
    EXPECT_EQ(coefficients.outputLength, 4);
    // The second output is 0.75 × 2 + 0.25 × 6 = 3, and the third is 0.25 × 2 + 0.75 × 6 = 5.
    EXPECT_EQ(coefficients.interpolate({2.0f, 6.0f}), (std::vector<float>{2.0f, 3.0f, 5.0f, 6.0f}));
    // An empty input gives an empty result, not outputLength zeros.
    EXPECT_TRUE(coefficients.interpolate({}).empty());
}

TEST(OfflineEmbeddingExtractor, MasksOfOtherLengthsAreResampledToTheWeightFrames) {
    const int short_ = 293;
    auto rows = offlineEmbeddingExtractorWindow({{{0, 150}}, {}, {}}, short_);
    const auto results =
        probeExtractor().extractEmbeddings(audio, segmentation({rows}, 10.0 / short_));
    ASSERT_EQ(results.size(), 1u);
    // The result keeps the mask at its source length; only the copy given to the model is
    // stretched to 589 frames.
    EXPECT_EQ(results[0].frameWeights.size(), static_cast<std::size_t>(short_));
    const auto expected = WeightInterpolation::InterpolationCoefficients(short_, offlineEmbeddingExtractorFrames).interpolate(speakerMask(rows, 0));
    const auto probe = seen(results[0].embedding256);
    EXPECT_EQ(probe.head, std::vector<float>(expected.begin(), expected.begin() + 200));
    EXPECT_EQ(probe.middle, std::vector<float>(expected.begin() + 280, expected.begin() + 335));
    float total = 0;
    for (const float v : expected) total += v;
    // A tolerance is needed because adding floats in another order can round differently.
    EXPECT_NEAR(probe.total, total, 1e-3);
}

TEST(OfflineEmbeddingExtractor, ResultsComeInWindowThenSpeakerOrder) {
    const auto first = offlineEmbeddingExtractorWindow({{{0, 300}}, {}, {{300, 589}}});
    const auto second = offlineEmbeddingExtractorWindow({{{0, 589}}, {{0, 589}}, {}});  // overlap throughout: both skipped
    const auto third = offlineEmbeddingExtractorWindow({{}, {{10, 400}}, {{400, 589}}});
    const auto extractor = probeExtractor();
    const auto results = extractor.extractEmbeddings(audio, segmentation({first, second, third}));
    std::vector<std::pair<std::int64_t, std::int64_t>> order;
    for (const auto& result : results) order.emplace_back(result.chunkIndex, result.speakerIndex);
    // Window 1 yields nothing, yet the last two results still carry index 2: windows keep their
    // own numbers and are not renumbered after skips.
    EXPECT_EQ(order, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}, {0, 2}, {2, 1}, {2, 2}}));
    // The third window starts at 4 s and its speaker 1 at frame 10 within it, so times count from
    // the start of the audio.
    EXPECT_DOUBLE_EQ(results[2].startTime, 4.0 + 10 * frameDuration);
    for (const auto& result : results) {
        // Each rho must be the transform of the embedding in the same result. A mix-up between
        // entries of a batch would show here.
        const auto rho = extractor.pldaTransform.transform(result.embedding256);
        ASSERT_EQ(result.rho128.size(), rho.size());
        for (std::size_t i = 0; i < rho.size(); ++i) EXPECT_NEAR(result.rho128[i], rho[i], 1e-5);
    }
}

// A similarity threshold of 0 lets even clearly different masks count as alike, so what limits
// reuse here is the batch. A reused mask still takes up its place in the batch: with a size of 2,
// windows 0 and 1 fill the first one although the model ran for just one of them.
TEST(OfflineEmbeddingExtractor, SimilarMasksReuseEmbeddingsWithinOneBatchOnly) {
    OfflineDiarizerConfig config;
    config.embedding.batchSize = 2;
    config.embedding.skipStrategy = OfflineDiarizerConfig::EmbeddingSkipStrategy::maskSimilarity(0.0f);
    const auto extractor = probeExtractor(config);
    const auto a = offlineEmbeddingExtractorWindow({{{0, 300}}, {}, {}});
    const auto b = offlineEmbeddingExtractorWindow({{{100, 500}}, {}, {}});
    const auto c = offlineEmbeddingExtractorWindow({{{200, 589}}, {}, {}});
    std::vector<TimedEmbedding> results;
    const auto line = profilingLine([&] { results = extractor.extractEmbeddings(audio, segmentation({a, b, c})); });
    ASSERT_EQ(results.size(), 3u);
    // Window 1 shares window 0's batch and reuses its embedding; window 2 starts a new batch.
    EXPECT_EQ(results[1].embedding256, results[0].embedding256);
    EXPECT_FLOAT_EQ(seen(results[0].embedding256).total, 300.0f);
    // Window 2's own mask covers frames 200-588, which is 389 frames, so this embedding was
    // computed afresh.
    EXPECT_FLOAT_EQ(seen(results[2].embedding256).total, 389.0f);
    EXPECT_EQ(results[1].frameWeights, speakerMask(b, 0));  // the window's own mask and span
    EXPECT_EQ(results[1].startFrame, 100);
    EXPECT_NE(line.find(", skipped=1/3"), std::string::npos) << line;

    // Without the strategy every mask runs the model.
    const auto plain = profilingLine([&] { probeExtractor().extractEmbeddings(audio, segmentation({a, b, c})); });
    EXPECT_EQ(plain.find("skipped="), std::string::npos) << plain;
}

// A span becomes a weight mask that starts at frame 0 of its own window, whatever its start time.
// The 15 s from 1 to 16 are cut to the 10 s window and so fill the 589 frames.
TEST(OfflineEmbeddingExtractor, EmbedSpanCoversAtMostOneWindow) {
    const auto extractor = probeExtractor();
    const ArrayAudioSampleSource source(audio);
    const auto whole = seen(extractor.embedSpan(source, 1.0, 16.0));
    EXPECT_EQ(whole.head, std::vector<float>(200, 1.0f));
    EXPECT_FLOAT_EQ(whole.total, 589.0f);
    const auto half = seen(extractor.embedSpan(source, 3.0, 8.0));
    // 5 s × 58.9 is 294.5 frames, rounded up to 295. The last active frame is therefore 294, which
    // the next two checks look up in the middle part, whose first entry is frame 280.
    EXPECT_FLOAT_EQ(half.total, 295.0f);
    EXPECT_EQ(half.middle[294 - 280], 1.0f);
    EXPECT_EQ(half.middle[295 - 280], 0.0f);
    // The span is cut at the audio's end: 1 s of 10 is 59 frames (58.9 rounded).
    EXPECT_FLOAT_EQ(seen(extractor.embedSpan(source, 19.0, 25.0)).total, 59.0f);
}

// A span counts as empty when it has no length, when it runs backwards, or when it starts after
// the 20 s of audio. The message shows the bounds as requested, not as cut to the audio.
TEST(OfflineEmbeddingExtractor, EmbedSpanRefusesEmptySpans) {
    const auto extractor = probeExtractor();
    const ArrayAudioSampleSource source(audio);
    for (const auto& [start, end, text] : std::vector<std::tuple<double, double, std::string>>{
             {5.0, 5.0, "embedSpan: empty span [5.0s, 5.0s)"},
             {6.0, 5.5, "embedSpan: empty span [6.0s, 5.5s)"},
             {21.0, 22.0, "embedSpan: empty span [21.0s, 22.0s)"}}) {
        try {
            extractor.embedSpan(source, start, end);
            // ADD_FAILURE records the failure and lets the loop go on, so the remaining spans are
            // still tried.
            ADD_FAILURE() << text;
        } catch (const OfflineDiarizationError& error) {
            EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::processingFailed);
            EXPECT_EQ(error.message(), text);
        }
    }
}

// The extractor runs twice because the two outputs are captured separately: timings go to standard
// error, while the notice about missing masks goes to the system log.
TEST(OfflineEmbeddingExtractor, AnEmptySequenceGivesNothingAndNoTimings) {
    const auto extractor = probeExtractor();
    std::vector<TimedEmbedding> results;
    const auto text = aurivox::testing::standardErrorText(
        [&] { results = extractor.extractEmbeddings(audio, SegmentationOutput{}); });
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(text.find("[Profiling]"), std::string::npos);
    const auto messages = aurivox::testing::systemLogMessages(
        "OfflineEmbedding", [&] { extractor.extractEmbeddings(audio, SegmentationOutput{}); });
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Embedding extractor produced no valid speaker masks"),
              messages.end());
}

TEST(OfflineEmbeddingExtractor, WindowsPastTheAudioOrWithoutWeightsReadNothing) {
    // The second window has no rows at all and the third has a good mask but no audio to go with
    // it, so a usable mask alone is not enough for a result.
    auto output = segmentation({offlineEmbeddingExtractorWindow({{{0, 300}}, {}, {}}), {}, offlineEmbeddingExtractorWindow({{{0, 300}}, {}, {}})});
    output.chunkOffsets = {0.0, 2.0, 30.0};  // the last starts after the 20 s of audio
    EXPECT_TRUE(profilingLine([&] {
                    const auto results = probeExtractor().extractEmbeddings(audio, output);
                    EXPECT_EQ(results.size(), 1u);
                }).find("fbank=1,") != std::string::npos);
}

TEST(OfflineEmbeddingExtractor, RepairsNonFiniteOffsetsAndZeroFrameDurations) {
    auto [stream, continuation] = SegmentationChunkStream::make();
    // The offset is NaN and the frame duration 0. The expected times show the replacements: 10 s
    // for index 1, which is one window length, and 10 s divided by the 589 rows for the frame.
    continuation.yield(SegmentationChunk{1, NAN, 0.0, {}, offlineEmbeddingExtractorWindow({{{0, 300}}, {}, {}})});
    // The stream is filled and finished before it is read, all on one thread, so yield must not
    // wait for a reader. Without finish the extractor would keep waiting for more chunks.
    continuation.finish();
    const auto results = probeExtractor().extractEmbeddings(ArrayAudioSampleSource(audio), *stream);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_DOUBLE_EQ(results[0].startTime, 10.0);
    EXPECT_DOUBLE_EQ(results[0].endTime, 10.0 + 300 * frameDuration);
}

// The producer sleeps before each chunk, so the extractor will normally find the stream empty and
// has to wait instead of taking that for the end.
TEST(OfflineEmbeddingExtractor, ConsumesTheStreamWhileItIsProduced) {
    auto [stream, continuation] = SegmentationChunkStream::make();
    std::thread producer([&, continuation = std::move(continuation)] {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continuation.yield(SegmentationChunk{i, 2.0 * i, frameDuration, {}, offlineEmbeddingExtractorWindow({{{0, 300}}, {}, {}})});
        }
        continuation.finish();
    });
    const auto results = probeExtractor().extractEmbeddings(ArrayAudioSampleSource(audio), *stream);
    // A std::thread must be joined before it is destroyed, otherwise the program is terminated.
    producer.join();
    EXPECT_EQ(results.size(), 3u);
}

TEST(OfflineEmbeddingExtractor, PassesOnTheStreamsErrorAndStops) {
    {
        auto [stream, continuation] = SegmentationChunkStream::make();
        continuation.yield(SegmentationChunk{0, 0.0, frameDuration, {}, offlineEmbeddingExtractorWindow({{{0, 300}}, {}, {}})});
        // The error follows a valid chunk, so the embedding work already accepted must not hide
        // it: the call throws and returns no partial results.
        continuation.finish(std::make_exception_ptr(OfflineDiarizationError::noSpeechDetected()));
        EXPECT_THROW(probeExtractor().extractEmbeddings(ArrayAudioSampleSource(audio), *stream),
                     OfflineDiarizationError);
    }
    // This stream gets no chunk and is never finished, so the stop request is the only way for the
    // extractor to leave its wait.
    auto [stream, continuation] = SegmentationChunkStream::make();
    std::stop_source stop;
    std::thread stopper([&] {
        // The delay gives the extractor time to be waiting already when the stop arrives, so that
        // the request has to wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.request_stop();
    });
    EXPECT_THROW(probeExtractor().extractEmbeddings(ArrayAudioSampleSource(audio), *stream, stop.get_token()),
                 platform::foundation::CancellationError);
    stopper.join();
}

}  // namespace
