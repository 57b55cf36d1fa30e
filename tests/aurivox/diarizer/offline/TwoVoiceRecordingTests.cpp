/*
 * Checks the offline segmentation and embedding stages against the shared two-voice recording,
 * whose turn times are known. The first test compares the per-frame speaker weights with the known
 * spans; the second streams segmentation chunks into the embedding extractor and compares
 * embeddings within and across voices. Both rely on the low voice having local speaker 0 and the
 * high voice speaker 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "OfflineModels.h"
#include "TwoVoiceRecording.h"
#include "aurivox/diarizer/offline/extraction/OfflineEmbeddingExtractor.h"
#include "aurivox/diarizer/offline/segmentation/OfflineSegmentationProcessor.h"
#include "aurivox/shared/ArrayAudioSampleSource.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::offlineModel;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

using aurivox::testing::Recording;
constexpr int rate = aurivox::testing::twoVoiceRate;
const Recording& recording() { return aurivox::testing::twoVoiceRecording(); }

// A positive margin shrinks each span and a negative one widens it. For a span from 0 to 3, a
// margin of 0.15 accepts 0.15 up to but not including 2.85, while -0.15 accepts times up to 3.15.
bool inside(double t, const std::vector<std::pair<double, double>>& spans, double margin) {
    for (const auto& [from, to] : spans) {
        if (t >= from + margin && t < to - margin) return true;
    }
    return false;
}

// Walks b by the indices of a, so b must be at least as long. A vector of zeros makes this 0 / 0,
// which is NaN and fails comparisons.
double cosine(const std::vector<float>& a, const std::vector<float>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

TEST(TwoVoiceRecording, EachVoiceGetsItsOwnLocalSpeakerWhereItSpeaks) {
    const auto& audio = recording();
    OfflineSegmentationProcessor processor;
    const auto output = processor.process(ArrayAudioSampleSource(audio.samples), *offlineModel("OfflineSegmentation"),
                                          OfflineDiarizerConfig());
    ASSERT_GE(output.numChunks, 5);
    // Per voice: frames counted in its turns, and those where only its own speaker is on.
    int lowFrames = 0, lowRight = 0, highFrames = 0, highRight = 0;
    const double end = static_cast<double>(audio.samples.size()) / rate;
    for (std::int64_t w = 0; w < output.numChunks; ++w) {
        for (std::int64_t f = 0; f < output.numFrames; ++f) {
            // The centre of the frame, on the time axis of the whole recording: the chunk's offset
            // plus half a frame more than the frames before it.
            const double t = output.chunkOffsets[w] + (static_cast<double>(f) + 0.5) * output.frameDuration;
            // A window may reach past the end of the audio; its remaining frames have no known
            // speaker and are left out.
            if (t >= end) break;
            const auto& weights = output.speakerWeights[w][f];
            if (inside(t, audio.low, 0.15)) {
                ++lowFrames;
                lowRight += weights == std::vector<float>{1, 0, 0};
                EXPECT_EQ(weights[1], 0.0f);
            } else if (inside(t, audio.high, 0.15)) {
                ++highFrames;
                highRight += weights == std::vector<float>{0, 1, 0};
                EXPECT_EQ(weights[0], 0.0f);
            } else if (!inside(t, audio.low, -0.15) && !inside(t, audio.high, -0.15)) {
                // Frames within 0.15 s of a turn's edge, on either side, reach none of the three
                // branches, so the model's exact switching point is not tested.
                EXPECT_EQ(weights, std::vector<float>(3, 0.0f)) << t;  // the pauses
            }
        }
    }
    ASSERT_GT(lowFrames, 500);
    ASSERT_GT(highFrames, 500);
    // Speech has short gaps of its own; most of each turn is its voice alone.
    EXPECT_GT(lowRight, lowFrames * 7 / 10);
    EXPECT_GT(highRight, highFrames * 7 / 10);
}

TEST(TwoVoiceRecording, EmbeddingsOfOneVoiceAreCloserThanAcrossVoices) {
    const auto& audio = recording();
    const ArrayAudioSampleSource source(audio.samples);
    OfflineSegmentationProcessor processor;
    auto [stream, continuation] = SegmentationChunkStream::make();
    const OfflineEmbeddingExtractor extractor(offlineModel("OfflineFBank"), offlineModel("OfflineEmbedding"),
                                              aurivox::testing::offlinePLDA(), OfflineDiarizerConfig());
    // The segmentation feeds the extraction window by window, as the pipeline runs them.
    processor.process(source, *offlineModel("OfflineSegmentation"), OfflineDiarizerConfig(),
                      [&](const SegmentationChunk& chunk) {
                          continuation.yield(chunk);
                          return SegmentationChunkContinuation::proceed;
                      });
    // The stream is closed before extraction starts on this same thread, as no later code would
    // close it.
    continuation.finish();
    const auto embeddings = extractor.extractEmbeddings(source, *stream);
    std::vector<const TimedEmbedding*> low, high;
    // Any index other than 0 is put in the high group, so a stray third speaker would pull down
    // the similarity within that group.
    for (const auto& embedding : embeddings) (embedding.speakerIndex == 0 ? low : high).push_back(&embedding);
    ASSERT_GE(low.size(), 2u);
    ASSERT_GE(high.size(), 2u);
    // The starting values are the far ends of the cosine range, so real pairs replace them. The
    // comparison is of worst cases: the least similar pair of one voice must still beat the most
    // similar pair of two voices. The size checks above guarantee at least one pair in each group.
    double within = 1, across = -1;
    for (const auto* group : {&low, &high}) {
        for (std::size_t i = 0; i < group->size(); ++i) {
            for (std::size_t j = i + 1; j < group->size(); ++j)
                within = std::min(within, cosine((*group)[i]->embedding256, (*group)[j]->embedding256));
        }
    }
    for (const auto* a : low) {
        for (const auto* b : high) across = std::max(across, cosine(a->embedding256, b->embedding256));
    }
    EXPECT_GT(within, across);
    EXPECT_GT(within, 0.5);
}

}  // namespace
