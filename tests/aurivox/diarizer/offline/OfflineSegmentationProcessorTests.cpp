/*
 * Checks how audio is cut into overlapping windows, run through a segmentation model in batches
 * and turned into log probabilities and speaker weights. The probe models read class scores
 * straight from known sample positions, so a test decides the model's output by writing values
 * into the audio, and can recompute it from the same samples. Results are checked on two routes,
 * the returned output and the chunks handed to the callback. Further tests cover stopping,
 * cancelling, bad model output, empty audio and the log lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stop_token>
#include <vector>

#include "../clustering/LogLines.h"
#include "OfflineModels.h"
#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/segmentation/OfflineSegmentationProcessor.h"
#include "aurivox/shared/ArrayAudioSampleSource.h"
#include "platform/foundation/CancellationError.h"

using namespace aurivox;
using aurivox::testing::offlineModel;

namespace {

// A window is 10 s and a step 2 s, so neighbouring windows share 8 s. Windows start at each
// multiple of the step that lies before the end of the audio.
constexpr int offlineSegmentationProcessorWindow = 160000;
constexpr int step = 32000;
constexpr int offlineSegmentationProcessorFrames = 589;

// Where the probes read the score of class c in frame f of a window.
int probePosition(int f, int c, int classes = 7) {
    // The positions do not overlap, so writing one score leaves the others alone. Both layouts end
    // on the last sample of the window: with 7 classes, frame 588 and class 6 give 3363 + 38 ×
    // 4122 = 159999, and with 9 classes, frame 588 and class 8 give 999 + 30 × 5300 = 159999.
    return classes == 7 ? 3363 + 38 * (7 * f + c) : 999 + 30 * (9 * f + c);
}

// Keeps the returned output next to the chunks seen by the callback during the same run.
struct Run {
    SegmentationOutput output;
    std::vector<SegmentationChunk> chunks;
};

// Runs a fresh processor with the default configuration and lets it proceed after every chunk.
Run segment(const std::vector<float>& audio, const std::string& model = "OfflineSegmentationProbe",
            std::stop_token stop = {}) {
    OfflineSegmentationProcessor processor;
    Run run;
    run.output = processor.process(ArrayAudioSampleSource(audio), *offlineModel(model), OfflineDiarizerConfig(),
                                   [&](const SegmentationChunk& chunk) {
                                       run.chunks.push_back(chunk);
                                       return SegmentationChunkContinuation::proceed;
                                   },
                                   stop);
    return run;
}

// The log-softmax of the probe's scores for a window read whole from the audio.
std::vector<float> expectedRow(const std::vector<float>& audio, std::int64_t start, int f, int classes = 7) {
    std::vector<double> x(classes);
    double top = -INFINITY;
    for (int c = 0; c < classes; ++c) {
        const auto at = start + probePosition(f, c, classes);
        // Positions past the end of the audio count as score 0, matching the zeros that fill up a
        // short window.
        x[c] = at < static_cast<std::int64_t>(audio.size()) ? audio[at] : 0.0;
        top = std::max(top, x[c]);
    }
    double total = 0;
    // Subtracting the largest score first keeps the exponentials at 1 or below, so large scores
    // cannot overflow. The same amount is taken off again in the result below, which leaves the
    // log-softmax unchanged.
    for (const double v : x) total += std::exp(v - top);
    std::vector<float> row(classes);
    for (int c = 0; c < classes; ++c) row[c] = static_cast<float>(x[c] - top - std::log(total));
    return row;
}

TEST(OfflineSegmentation, OneSampleGivesOneWindowAtZero) {
    // The first probed position is 3363, so the sample's own value never reaches a score. Seven
    // equal scores give a probability of 1/7 each, and the tie goes to class 0, which has no
    // active speaker.
    const auto run = segment({0.75f});
    EXPECT_EQ(run.output.numChunks, 1);
    EXPECT_EQ(run.output.chunkOffsets, std::vector<double>{0.0});
    EXPECT_EQ(run.output.numFrames, offlineSegmentationProcessorFrames);
    EXPECT_EQ(run.output.numSpeakers, 3);
    EXPECT_DOUBLE_EQ(run.output.frameDuration, 10.0 / 589);
    // Every probed position lies past the one sample: all scores 0, class 0 wins.
    for (const auto& row : run.output.logProbs[0]) {
        for (const float value : row) EXPECT_NEAR(value, -std::log(7.0f), 1e-5);
    }
    for (const auto& weights : run.output.speakerWeights[0]) EXPECT_EQ(weights, std::vector<float>(3, 0.0f));
}

TEST(OfflineSegmentation, TenSecondsGiveFiveWindowsTwoSecondsApart) {
    std::vector<float> audio(offlineSegmentationProcessorWindow, 0.1f);
    const auto run = segment(audio);
    // 160000 samples at a step of 32000 give starts at 0, 32000, 64000, 96000 and 128000. Windows
    // are not limited to those that fit completely, so the last one holds 2 s of audio.
    EXPECT_EQ(run.output.chunkOffsets, (std::vector<double>{0, 2, 4, 6, 8}));
    ASSERT_EQ(run.chunks.size(), 5u);
    // The later windows reach past the end and read zeros there.
    for (int w = 0; w < 5; ++w) {
        for (int f : {0, 300, 588}) {
            const auto expected = expectedRow(audio, std::int64_t{w} * step, f);
            for (int c = 0; c < 7; ++c) EXPECT_NEAR(run.output.logProbs[w][f][c], expected[c], 1e-5) << w << " " << f;
        }
    }
}

TEST(OfflineSegmentation, ThirtyThreeWindowsReadIncrementallyMatchWholeReads) {
    std::mt19937 random(17104);
    std::uniform_real_distribution<float> uniform(-3, 3);
    // The length is chosen to give one window more than a batch of 32. Window 32 starts at sample
    // 1024000 and holds just the 1234 samples that remain.
    std::vector<float> audio(32 * step + 1234);
    for (auto& sample : audio) sample = uniform(random);

    OfflineSegmentationProcessor processor;
    std::vector<SegmentationChunk> chunks;
    const auto output = processor.process(ArrayAudioSampleSource(audio), *offlineModel("OfflineSegmentationProbe"),
                                          OfflineDiarizerConfig(), [&](const SegmentationChunk& chunk) {
                                              chunks.push_back(chunk);
                                              return SegmentationChunkContinuation::proceed;
                                          });
    ASSERT_EQ(output.numChunks, 33);
    ASSERT_EQ(chunks.size(), 33u);
    for (int w = 0; w < 33; ++w) {
        EXPECT_EQ(chunks[w].chunkIndex, w);
        EXPECT_DOUBLE_EQ(chunks[w].chunkOffsetSeconds, 2.0 * w);
        EXPECT_DOUBLE_EQ(chunks[w].frameDuration, 10.0 / 589);
        // The callback must see exactly the values stored in the output, so these are compared
        // without a tolerance.
        EXPECT_EQ(chunks[w].logProbs, output.logProbs[w]);
        EXPECT_EQ(chunks[w].speakerWeights, output.speakerWeights[w]);
        // Every seventh frame is compared, which still spreads the check over the whole window at
        // a fraction of the cost.
        for (int f = 0; f < offlineSegmentationProcessorFrames; f += 7) {
            const auto expected = expectedRow(audio, std::int64_t{w} * step, f);
            for (int c = 0; c < 7; ++c) ASSERT_NEAR(output.logProbs[w][f][c], expected[c], 1e-4) << w << " " << f;
        }
    }
    // Two predictions: the pooled inputs of 32 windows and of 1 window are left as last used.
    const auto last = processor.memoryOptimizer->getPooledBuffer("offline_segmentation_audio_1_160000",
                                                                 {1, 1, offlineSegmentationProcessorWindow}, ANEMemoryOptimizer::MLMultiArrayDataType::float32);
    EXPECT_FLOAT_EQ(static_cast<float>(last->value(0)), audio[32 * step]);
    EXPECT_FLOAT_EQ(static_cast<float>(last->value(1233)), audio[32 * step + 1233]);
    // The sample right after the audio's end must be zero, as leftover values in a reused buffer
    // would change the scores.
    EXPECT_EQ(last->value(1234), 0.0);
    const auto full = processor.memoryOptimizer->getPooledBuffer(
        "offline_segmentation_audio_32_160000", {32, 1, offlineSegmentationProcessorWindow}, ANEMemoryOptimizer::MLMultiArrayDataType::float32);
    // Rows lie one after another in the batch buffer, so window 31 begins at 31 × 160000 there,
    // but at 31 × 32000 in the audio.
    EXPECT_FLOAT_EQ(static_cast<float>(full->value(std::int64_t{31} * offlineSegmentationProcessorWindow + 5)), audio[31 * step + 5]);
}

// Describes a single frame by its scores and the speaker weights they should lead to.
struct ScriptedFrame {
    std::vector<std::pair<int, float>> scores;  // class, score (the rest 0)
    std::vector<float> weights;
};

class ScriptedFrames : public ::testing::TestWithParam<std::pair<int, ScriptedFrame>> {};

TEST_P(ScriptedFrames, TheWinningClassSwitchesOnItsSpeakers) {
    const auto& [classes, frame] = GetParam();
    std::vector<float> audio(offlineSegmentationProcessorWindow, 0.0f);
    // The scores go into frame 10 of the first window. Frame 11 is left at zero and so shows that
    // a frame's scores do not spill into the next one.
    for (const auto& [c, score] : frame.scores) audio[probePosition(10, c, classes)] = score;
    const auto run = segment(audio, classes == 7 ? "OfflineSegmentationProbe" : "OfflineSegmentationProbe9");
    EXPECT_EQ(run.output.speakerWeights[0][10], frame.weights);
    EXPECT_EQ(run.output.speakerWeights[0][11], std::vector<float>(3, 0.0f));
    double total = 0;
    // The probabilities of a frame must add up to 1, which would fail if raw scores were stored
    // instead of a log-softmax.
    for (const float value : run.output.logProbs[0][10]) total += std::exp(value);
    EXPECT_NEAR(total, 1.0, 1e-5);
}

// The cases show the class table: class 0 is silence, class 3 a single speaker, classes 4 and 6
// pairs, and class 7 all three speakers. Weights are 0 or 1 whatever the margin, so a score of 3
// against 1 still gives a full {1, 1, 0}.
INSTANTIATE_TEST_SUITE_P(
    Powerset, ScriptedFrames,
    ::testing::Values(std::pair{7, ScriptedFrame{{{1, 2.0f}, {2, 2.0f}}, {1, 0, 0}}},  // a tie: the first wins
                      std::pair{7, ScriptedFrame{{{0, 1.0f}, {4, 0.5f}}, {0, 0, 0}}},
                      std::pair{7, ScriptedFrame{{{6, 3.0f}}, {0, 1, 1}}},
                      std::pair{7, ScriptedFrame{{{4, 3.0f}, {5, 1.0f}}, {1, 1, 0}}},
                      std::pair{7, ScriptedFrame{{{3, 1.0f}}, {0, 0, 1}}},
                      std::pair{9, ScriptedFrame{{{8, 3.0f}}, {1, 1, 1}}},  // past the table: its last row
                      std::pair{9, ScriptedFrame{{{7, 3.0f}}, {1, 1, 1}}}));

TEST(OfflineSegmentation, NineClassesLogTheShortTableOncePerBatch) {
    std::vector<std::string> lines;
    // One sample more than a window's length gives six windows, which fit into one batch. The
    // error must then appear once, not once per window or frame.
    lines = aurivox::testing::standardErrorLines([] { segment(std::vector<float>(offlineSegmentationProcessorWindow + 1, 0.0f), "OfflineSegmentationProbe9"); });
    int count = 0;
    for (const auto& line : lines) {
        if (line == aurivox::testing::logLine("ERROR", "OfflineSegmentation",
                                              "Segmentation model returned 9 classes but only 8 powerset entries available"))
            ++count;
    }
    EXPECT_EQ(count, 1);
}

TEST(OfflineSegmentation, StopEndsTheCallsButNotTheWork) {
    OfflineSegmentationProcessor processor;
    int calls = 0;
    const auto output = processor.process(ArrayAudioSampleSource(std::vector<float>(offlineSegmentationProcessorWindow, 0.2f)),
                                          *offlineModel("OfflineSegmentationProbe"), OfflineDiarizerConfig(),
                                          [&](const SegmentationChunk&) {
                                              ++calls;
                                              return SegmentationChunkContinuation::stop;
                                          });
    // After the callback answers stop it is not called again, yet the output still holds all five
    // windows. Stopping ends the notifications; cancelling is done with the stop token.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(output.numChunks, 5);
    EXPECT_EQ(output.logProbs.size(), 5u);
    EXPECT_EQ(output.speakerWeights.size(), 5u);
}

TEST(OfflineSegmentation, AStopRequestBetweenBatchesCancels) {
    OfflineSegmentationProcessor processor;
    std::stop_source stop;
    int calls = 0;
    // 40 steps of audio make 40 windows, a batch of 32 and one of 8. The stop is requested in the
    // callback for the last window of the first batch, so all 32 calls take place and the second
    // batch delivers none.
    EXPECT_THROW(processor.process(ArrayAudioSampleSource(std::vector<float>(40 * step, 0.2f)),
                                   *offlineModel("OfflineSegmentationProbe"), OfflineDiarizerConfig(),
                                   [&](const SegmentationChunk& chunk) {
                                       ++calls;
                                       if (chunk.chunkIndex == 31) stop.request_stop();
                                       return SegmentationChunkContinuation::proceed;
                                   },
                                   stop.get_token()),
                 platform::foundation::CancellationError);
    EXPECT_EQ(calls, 32);
}

TEST(OfflineSegmentation, LogProbsIsTakenWhenSegmentsIsMissing) {
    std::vector<float> audio(offlineSegmentationProcessorWindow, 0.0f);
    // Frame 3 and class 2 map to sample 3363 + 38 × 23 = 4237. Class 2 is the second speaker
    // alone, so finding {0, 1, 0} proves that the scores were read from the other output name.
    audio[probePosition(3, 2)] = 4.0f;
    const auto run = segment(audio, "OfflineSegmentationLogProbs");
    EXPECT_EQ(run.output.speakerWeights[0][3], (std::vector<float>{0, 1, 0}));
}

TEST(OfflineSegmentation, Failures) {
    OfflineSegmentationProcessor processor;
    try {
        processor.process(ArrayAudioSampleSource(std::vector<float>(100, 0.0f)), *offlineModel("OfflineSegmentationRank4"),
                          OfflineDiarizerConfig());
        FAIL() << "a rank-4 output was accepted";
    } catch (const OfflineDiarizationError& error) {
        EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::processingFailed);
        // The message contains the shape received, which makes a mismatched model easy to
        // recognise.
        EXPECT_EQ(error.message(), "Unexpected segmentation output shape [1, 1, 589, 7]");
    }
    try {
        // Audio without a single sample yields no window and is reported as missing speech, a
        // different error case from a failed prediction.
        processor.process(ArrayAudioSampleSource({}), *offlineModel("OfflineSegmentationProbe"), OfflineDiarizerConfig());
        FAIL() << "an empty source was accepted";
    } catch (const OfflineDiarizationError& error) {
        EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::noSpeechDetected);
    }
}

TEST(OfflineSegmentation, WritesItsTimingsAsAProfilingLine) {
    const auto text = aurivox::testing::standardErrorText([] { segment(std::vector<float>(offlineSegmentationProcessorWindow, 0.0f)); });
    // The text is matched up to the first measured time, because the times differ from run to run.
    EXPECT_NE(text.find("[Profiling] Segmentation timings: windows=5 prepareTotal="), std::string::npos) << text;
}

TEST(OfflineSegmentation, LogsItsDiagnostics) {
    std::vector<float> audio(offlineSegmentationProcessorWindow, 0.0f);
    // A score of 5 against six zeros gives class 1 a probability of e^5 / (e^5 + 6), about 0.961,
    // which is above the 0.950 step checked below. The last position written is 3363 + 38 × 694 =
    // 29735, before the second window starts at 32000, so the speech counts in the first window
    // alone.
    for (int f = 0; f < 100; ++f) audio[probePosition(f, 1)] = 5.0f;
    const auto messages = aurivox::testing::systemLogMessages("OfflineSegmentation", [&] { segment(audio); });
    const auto has = [&](const std::string& prefix) {
        // Lines are matched by their beginning, since some of them go on with measured or computed
        // values.
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("Offline segmentation: chunkSize=160000, stepSize=32000, totalSamples=160000"));
    EXPECT_TRUE(has("Chunk 0 speaker frame counts: [100, 0, 0]"));
    // Five windows of 589 frames make 2945 frames, and 100 / 2945 rounds to 0.034. Overlapping
    // windows are counted separately here.
    EXPECT_TRUE(has("Segmentation histogram: speechFrames=100 totalFrames=2945 speechRatio=0.034"));
    EXPECT_TRUE(has("Winning speaker probability stats: count=100, avg="));
    EXPECT_TRUE(has("Winning probability distribution ≥0.500:100, ≥0.700:100, ≥0.800:100, ≥0.900:100, ≥0.950:100, "));
    EXPECT_TRUE(has("Empty-class probability on speech frames: avg="));
    EXPECT_TRUE(has("Segmentation timings: windows=5 "));
}

}  // namespace
