/*
 * Checks the Paraformer recognizer from its arithmetic up to whole recordings. The first tests
 * give hand-made numbers to the integrate-and-fire, bucket and timing functions, so that their
 * results can be worked out on paper. The fixture's tests then run managers, loaded once for the
 * suite, on audio whose loudness picks the token, so the expected text follows from the
 * amplitudes. Tests that alter model files work on a copy in a temporary folder, because the
 * generated set is shared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "OfflineTestSupport.h"
#include "aurivox/asr/paraformer/ParaformerCif.h"
#include "aurivox/asr/paraformer/ParaformerConfig.h"
#include "aurivox/asr/paraformer/ParaformerManager.h"
#include "aurivox/asr/paraformer/ParaformerModels.h"
#include "aurivox/asr/paraformer/detail/ParaformerTiming.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Url.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::detail::ParaformerTiming;
using aurivox::testing::LogCapture;
using aurivox::testing::offlineModels;
using aurivox::testing::repeated;
using aurivox::testing::loudnessFrames;

namespace {

namespace fs = std::filesystem;
using platform::foundation::Url;

// Tokens of the generated set by sine amplitude: 0.1 "<s>", 0.2 "</s>", 0.3 "你", 0.4 "好",
// 0.5 "hel@@", 0.6 "lo", 0.7 "▁ok", 0.8 an id without a piece, 0.9 "一". Two frames of sound
// make one token.
std::vector<double> tokenFrames(const std::vector<double>& amplitudes) {
    // Silence stands before, between and after the pairs: {0.1, 0.3} gives 0 0 0.1 0.1 0 0 0.3 0.3
    // 0 0, so n amplitudes make 2 + 4n frames.
    std::vector<double> frames{0, 0};
    for (const double amplitude : amplitudes) frames.insert(frames.end(), {amplitude, amplitude, 0, 0});
    return frames;
}

TEST(ParaformerCif, FiresWhenTheRunningWeightReachesOneAndFlushesWithTheTail) {
    struct Case {
        std::vector<std::vector<float>> rows;
        std::vector<float> alphas;
        std::vector<std::vector<float>> embeddings;
        std::vector<int> fireFrames;
    };
    const std::vector<Case> cases{
        // Frame 1 fires with 0.4 of its row; its other 0.2 and frame 2 fire in the tail (0.8 + 0.45).
        {{{1, 0}, {0, 1}, {1, 1}}, {0.6f, 0.6f, 0.6f}, {{0.6f, 0.4f}, {0.6f, 0.8f}}, {1, 3}},
        // One weight of 2.5 fires once with 1.0 of its row and leaves 1.5, which the tail fires.
        {{{2}}, {2.5f}, {{2}, {3}}, {0, 1}},
        // 0 + 0.45 stays below 1.
        {{}, {}, {}, {}},
        // Rows are integrated over the first row's width only.
        {{{1, 2}, {1, 2, 9}}, {0.5f, 0.5f}, {{1, 2}}, {1}},
    };
    for (const auto& c : cases) {
        const auto result = ParaformerCif::integrateAndFireWithFireFrames(c.rows, c.alphas);
        EXPECT_EQ(result.fireFrames, c.fireFrames);
        ASSERT_EQ(result.embeddings.size(), c.embeddings.size());
        for (std::size_t i = 0; i < c.embeddings.size(); ++i) {
            ASSERT_EQ(result.embeddings[i].size(), c.embeddings[i].size());
            for (std::size_t d = 0; d < c.embeddings[i].size(); ++d)
                EXPECT_NEAR(result.embeddings[i][d], c.embeddings[i][d], 1e-6) << i << "," << d;
        }
    }
    EXPECT_THROW(ParaformerCif::integrateAndFireWithFireFrames({{1}, {1}}, {0.5f}), std::invalid_argument);
}

// The smallest bucket that holds the frames is picked: 129 goes to 256, 513 to 1024. Above 1800
// the answer stays 1800, so the caller has to cut the audio itself.
TEST(ParaformerCif, EncoderBucketsHoldTheFrames) {
    const std::vector<std::pair<int, int>> cases{{0, 128},   {1, 128},    {100, 128},  {128, 128},
                                                 {129, 256}, {512, 512},  {513, 1024}, {1800, 1800},
                                                 {5000, 1800}};
    for (const auto& [frames, bucket] : cases) EXPECT_EQ(ParaformerConfig::pickEncoderBucket(frames), bucket) << frames;
}

TEST(ParaformerTimingTest, FireIndicesEnvelopeSmoothingAndPercentile) {
    // The sums reach 1.0 at indices 1 and 3, and the last 0.45 fires nothing. In the second call
    // the carry makes the next sum 0.99985, below 0.9999; taking off the threshold instead would
    // leave +0.00005 and fire again at index 1.
    EXPECT_EQ(ParaformerTiming::cifWoHiddenFireIndices({0.5f, 0.5f, 0.5f, 0.5f, 0.45f}, 0.9999f),
              (std::vector<int>{1, 3}));
    // 1.0 is taken off at a fire, not the threshold, so 0.99995 carries -0.00005 on.
    EXPECT_EQ(ParaformerTiming::cifWoHiddenFireIndices({0.99995f, 0.9999f}, 0.9999f), (std::vector<int>{0}));

    EXPECT_TRUE(ParaformerTiming::energyEnvelope(std::vector<float>(160, 0.5f), 16000, 0.01).empty());
    // A hop is 160 samples, so 479 hold two whole hops and the last 159 are dropped. The negative
    // second hop shows that the level is a magnitude.
    std::vector<float> twoHops(479, 0.5f);
    std::fill(twoHops.begin() + 160, twoHops.end(), -0.25f);
    const auto envelope = ParaformerTiming::energyEnvelope(twoHops, 16000, 0.01);
    ASSERT_EQ(envelope.size(), 2u);
    EXPECT_FLOAT_EQ(envelope[0], 0.5f);
    EXPECT_FLOAT_EQ(envelope[1], 0.25f);

    // An input no longer than the window comes back unchanged. With four values the window shrinks
    // at the ends: (0 + 3) / 2 = 1.5, while inside it (0 + 3 + 0) / 3 = 1 and (3 + 0 + 3) / 3 = 2.
    EXPECT_EQ(ParaformerTiming::smooth({0, 3, 0}, 3), (std::vector<float>{0, 3, 0}));
    EXPECT_EQ(ParaformerTiming::smooth({0, 3, 0, 3}, 3), (std::vector<float>{1.5f, 1, 2, 1.5f}));

    // Empty input gives 0. Otherwise the result is an element of the sorted values {1, 3, 5}, with
    // no interpolation: 0.1 gives 1. A fraction above 1 is held to the largest value.
    EXPECT_EQ(ParaformerTiming::percentile({}, 0.5f), 0.0f);
    EXPECT_EQ(ParaformerTiming::percentile({5, 1, 3}, 0.5f), 3.0f);
    EXPECT_EQ(ParaformerTiming::percentile({5, 1, 3}, 0.1f), 1.0f);
    EXPECT_EQ(ParaformerTiming::percentile({5, 1, 3}, 2.0f), 5.0f);
}

TEST(ParaformerTimingTest, AudioOfOneHopOrLessTakesTheFallbackTiming) {
    // Weights 0.34 at 20 ms steps fire at steps 2, 5 and 8: two tokens and the end, no
    // rescaling. With no envelope every segment follows the previous one inside the 10 ms.
    const std::vector<float> alphas{0.34f, 0.34f, 0.34f};
    const auto segments = ParaformerTiming::segments({"\u2581a", "b"}, alphas, std::vector<float>(160, 0.9f));
    // The audio lasts 160 / 16000 = 0.01 s, which "a" uses up, so "b" has zero length. Equal start
    // and end times are a valid result.
    EXPECT_EQ(segments, (std::vector<TimestampedSegment>{{0.0, 0.01, "a"}, {0.01, 0.01, "b"}}));
    EXPECT_TRUE(ParaformerTiming::segments({}, alphas, std::vector<float>(160, 0.9f)).empty());
}

// The tests share the managers without a reset in between, so a transcription must leave nothing
// behind that changes the next one. The temporary folder is new for each test.
class ParaformerRecognizer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The order matters: tests address fp16 as managers[0] and int8 as managers[1].
        for (const auto precision : {ParaformerPrecision::fp16, ParaformerPrecision::int8}) {
            managers.push_back(std::make_unique<ParaformerManager>(
                ParaformerModels::load(offlineModels("paraformer-large-zh"), precision)));
        }
    }
    static void TearDownTestSuite() { managers.clear(); }

    // Both precisions: the int8 encoder's output is 16-bit floats.
    static std::vector<std::unique_ptr<ParaformerManager>> managers;
    mirelo::testing::TempDir temp;
};

std::vector<std::unique_ptr<ParaformerManager>> ParaformerRecognizer::managers;

TEST_F(ParaformerRecognizer, BurstsBecomeTokensWhoseSegmentsSnapOntoTheBursts) {
    // 0.3 s of silence, then bursts of 0.12 s with 0.48 s between them, 0.3 s after the last.
    const fs::path recording = temp / "bursts.wav";
    // The lengths are 5, 2 and 8 frames of 60 ms, so a burst fills exactly two frames and makes
    // one token. The bursts start at 0.3, 0.9, 1.5 and 2.1 s.
    aurivox::testing::writeBursts(recording, {{0.3, 0}, {0.12, 0.3}, {0.48, 0}, {0.12, 0.4}, {0.48, 0},
                                     {0.12, 0.5}, {0.48, 0}, {0.12, 0.6}, {0.3, 0}});
    const Url url = Url::fileURL(recording);
    for (const auto& manager : managers) {
        // The plain text keeps the "@@" mark, while the segments join "hel@@" and "lo" into one
        // word, so four tokens give three segments.
        EXPECT_EQ(manager->transcribe(url), "\xe4\xbd\xa0\xe5\xa5\xbdhel@@lo");
        const auto segments = manager->transcribeWithTimestamps(url);
        ASSERT_EQ(segments.size(), 3u);
        // "hello" runs from the third burst to the end of the fourth, 2.1 + 0.12 = 2.22, with the
        // silence between them included.
        const std::vector<std::tuple<std::string, double, double>> expected{
            {"\xe4\xbd\xa0", 0.30, 0.42}, {"\xe5\xa5\xbd", 0.90, 1.02}, {"hello", 1.50, 2.22}};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& [text, start, end] = expected[i];
            EXPECT_EQ(segments[i].text, text);
            // The smoothed envelope reaches one 10 ms hop beyond each burst.
            EXPECT_NEAR(segments[i].startTime, start, 0.015) << text;
            EXPECT_NEAR(segments[i].endTime, end, 0.015) << text;
        }
    }
}

TEST_F(ParaformerRecognizer, StartEndAndUnknownIdsGiveNoText) {
    // Five tokens fire, but only those of 0.3 and 0.7 carry text; in the plain text the leading
    // mark of "▁ok" becomes a space.
    const auto audio = loudnessFrames(tokenFrames({0.1, 0.3, 0.2, 0.8, 0.7}));
    for (const auto& manager : managers) {
        EXPECT_EQ(manager->transcribe(audio), "\xe4\xbd\xa0 ok");
        const auto segments = manager->transcribeWithTimestamps(audio);
        ASSERT_EQ(segments.size(), 2u);
        EXPECT_EQ(segments[0].text, "\xe4\xbd\xa0");
        EXPECT_EQ(segments[1].text, "ok");  // the leading mark is dropped
        EXPECT_LE(segments[0].endTime, segments[1].startTime);
    }
}

TEST_F(ParaformerRecognizer, WithoutAFiringThereIsNoTextAndNoSegment) {
    const auto silence = loudnessFrames(repeated(0, 20));
    EXPECT_EQ(managers[0]->transcribe(silence), "");
    EXPECT_TRUE(managers[0]->transcribeWithTimestamps(silence).empty());
}

TEST_F(ParaformerRecognizer, AtMost128TokensReachTheDecoder) {
    // 300 frames of sound fire 150 times.
    const std::string text = managers[1]->transcribe(loudnessFrames(repeated(0.9, 300)));
    // The limit counts tokens, not bytes: 128 of the 150 are kept, and "一" takes three bytes in
    // UTF-8, which makes 384.
    EXPECT_EQ(text.size(), 128u * 3);
    EXPECT_EQ(text.find_first_not_of("\xe4\xb8\x80"), std::string::npos);
}

TEST_F(ParaformerRecognizer, AudioBeyond512FramesIsCutAfterOneWarning) {
    // A set whose encoder takes only bucket 512.
    const fs::path set = temp / "paraformer-large-zh";
    fs::copy(offlineModels("paraformer-large-zh"), set, fs::copy_options::recursive);
    // The old bundle has to go first, since fs::copy without an overwrite option fails on a file
    // that already exists at the destination.
    fs::remove_all(set / "ParaformerEncoder.mlmodelc");
    fs::copy(offlineModels("paraformer-variants/ParaformerEncoder.mlmodelc"), set / "ParaformerEncoder.mlmodelc",
             fs::copy_options::recursive);
    ParaformerManager manager(ParaformerModels::load(set, ParaformerPrecision::fp16));

    // Sound only in frames 540 and 541, beyond the cut.
    std::vector<double> frames(600, 0);
    // Indices count from 0, so the part that is kept ends at frame 511.
    frames[540] = frames[541] = 0.3;
    LogCapture log;
    EXPECT_EQ(manager.transcribe(loudnessFrames(frames)), "");
    const std::string logged = log.release();
    EXPECT_EQ(aurivox::testing::occurrences(logged, "[WARN] [Aurivox.ParaformerManager] audio too long (600 frames); truncating to 512"), 1)
        << logged;
    // 100 frames go to bucket 128, which this encoder refuses.
    EXPECT_THROW(manager.transcribe(loudnessFrames(repeated(0, 100))), platform::coreml::MLModelError);
}

TEST_F(ParaformerRecognizer, RealSpeechFromAFileRunsThroughBothPrecisions) {
    const Url speech = Url::fileURL(mirelo::testing::AudioTools::speech());
    const auto duration = static_cast<double>(AudioConverter().resampleAudioFile(speech).size()) / 16000.0;
    const auto reference = managers[0]->transcribeWithTimestamps(speech);
    EXPECT_EQ(managers[1]->transcribeWithTimestamps(speech), reference);
    EXPECT_EQ(managers[1]->transcribe(speech), managers[0]->transcribe(speech));
    // Segment ends must not run backwards; the 1e-9 below leaves room for rounding.
    double previousEnd = 0;
    for (const auto& segment : reference) {
        EXPECT_GE(segment.startTime, 0.0);
        EXPECT_LE(segment.startTime, segment.endTime);
        EXPECT_LE(segment.endTime, duration + 1e-9);
        EXPECT_GE(segment.endTime, previousEnd);
        previousEnd = segment.endTime;
    }
}

TEST(ParaformerModelSet, ModelsExistOnlyWhenEveryRequiredFileIsComplete) {
    mirelo::testing::TempDir temp;
    const fs::path set = temp / "paraformer-large-zh";
    fs::copy(offlineModels("paraformer-large-zh"), set, fs::copy_options::recursive);
    EXPECT_TRUE(ParaformerModels::modelsExist(set, ParaformerPrecision::fp16));
    EXPECT_TRUE(ParaformerModels::modelsExist(set, ParaformerPrecision::int8));
    // A leftover ".partial" file marks the bundle as incomplete. It lies in the int8 decoder,
    // which fp16 does not use, so only the int8 check fails.
    platform::foundation::FileIO::write(set / "ParaformerDecoder_int8.mlmodelc" / "weights.bin.partial", "half");
    EXPECT_FALSE(ParaformerModels::modelsExist(set, ParaformerPrecision::int8));
    EXPECT_TRUE(ParaformerModels::modelsExist(set, ParaformerPrecision::fp16));
    fs::remove(set / "vocab.json");
    EXPECT_FALSE(ParaformerModels::modelsExist(set, ParaformerPrecision::fp16));
}

}  // namespace
