/*
 * Runs a CTC keyword spotter on generated tones and recorded speech, and checks the
 * log-probability rows it produces. The probe reaches the steps in between: one window through the
 * models, trimming to the rows that real audio covers, averaging of overlapping rows, and
 * stitching of long audio. Results are compared with numbers worked out from a window of 240000
 * samples and 188 rows, or with a second computation by hand. Each fixture test starts with a
 * fresh quiet spotter, and tests that need log lines copy it, switch debugMode on, and open a
 * LogCapture before the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "../TdtTestSupport.h"
#include "CtcSpotterProbe.h"
#include "CtcTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcKeywordSpotter.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/download/LogCapture.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::toneAudio;
using aurivox::testing::toneCtcBlank;
using aurivox::testing::toneCtcColumns;
using aurivox::testing::toneCtcFrames;
using aurivox::testing::toneCtcModels;
using Probe = aurivox::CtcKeywordSpotterProbe;
using LogProbs = CtcKeywordSpotter::LogProbs;

namespace {

// The logarithm of probability zero, which the averaging test feeds in and expects back.
constexpr float ctcLogProbInferenceMinusInfinity = -std::numeric_limits<float>::infinity();

// A part of a line is enough to match, so callers can stop before digits they do not want to pin
// down, as with "abs_max=0.".
bool ctcLogProbInferenceContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The id heard most in a row.
int loudest(const std::vector<float>& row) {
    // Of equal maxima the first wins, and an empty row would give 0, so callers check the row size
    // beforehand.
    return static_cast<int>(std::max_element(row.begin(), row.end()) - row.begin());
}

// A tolerance of 0 demands equal values. The ASSERT macros leave only this helper when they fail,
// so the calling test carries on with its next statement.
void expectRowsNear(const LogProbs& actual, const LogProbs& expected, float tolerance, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t t = 0; t < actual.size(); ++t) {
        ASSERT_EQ(actual[t].size(), expected[t].size()) << what << " row " << t;
        // Both row sizes were found equal above, so one bound serves for the two.
        for (std::size_t v = 0; v < actual[t].size(); ++v)
            ASSERT_NEAR(actual[t][v], expected[t][v], tolerance) << what << " row " << t << " column " << v;
    }
}

class CtcLogProbInference : public ::testing::Test {
protected:
    CtcKeywordSpotter spotter{toneCtcModels(), toneCtcBlank};
    mirelo::testing::TempDir temp;
};

TEST_F(CtcLogProbInference, TonesBecomeTheirTokensAndSilenceTheBlank) {
    // 0.24 s of silence, then tone 2 (token 50) for 0.24 s: frames 0-2 blank, 3-5 token 50.
    const std::vector<float> samples = toneAudio(temp.path(), {{0, 0.24}, {50, 0.24}, {0, 0.48}});
    // Each row stands for 240000 / 188 = 1276.6 samples, and 15360 / 1276.6 = 12.03 is rounded up,
    // so a thirteenth row is kept for the last few samples.
    const auto result = Probe::staged(spotter, samples);
    ASSERT_EQ(result.audioSamplesUsed, 15360);
    // 15360 of 240000 samples cover ceil(15360 / (240000 / 188)) = 13 of the 188 rows.
    ASSERT_EQ(result.totalFrames, 13);
    ASSERT_EQ(result.logProbs.size(), 13u);
    // The duration is the audio length shared among the kept rows, here 0.96 s / 13 = 0.0738 s. It
    // therefore differs from the 0.0798 s of a full window.
    EXPECT_DOUBLE_EQ(result.frameDuration, 15360.0 / 13 / 16000);
    for (int t = 0; t < 13; ++t) {
        const auto& row = result.logProbs[static_cast<std::size_t>(t)];
        ASSERT_EQ(row.size(), static_cast<std::size_t>(toneCtcColumns));
        // The tone fills samples 3840 to 7679. At 1280 samples to a model frame that is exactly
        // frames 3, 4 and 5, with no frame half tone and half silence.
        EXPECT_EQ(loudest(row), t >= 3 && t <= 5 ? 50 : toneCtcBlank) << t;
        // A log-softmax: the probabilities sum to 1.
        double sum = 0;
        for (const float value : row) sum += std::exp(static_cast<double>(value));
        EXPECT_NEAR(sum, 1.0, 1e-4) << t;
    }
    // Row 4 lies inside the tone, so its token has probability almost 1 and logarithm almost 0;
    // row 0 is silence, where the same token is far down.
    EXPECT_NEAR(result.logProbs[4][50], 0.0f, 1e-5);
    EXPECT_NEAR(result.logProbs[4][toneCtcBlank], -20.0f, 1e-3);
    EXPECT_NEAR(result.logProbs[0][50], -30.0f, 1e-3);
}

TEST_F(CtcLogProbInference, OneWindowPassesUntrimmedAndOneSampleMoreTakesTwoWindows) {
    // 6.0 + 0.48 + 8.52 s make 15 s, exactly the 240000 samples that still fit in one window.
    const std::vector<float> full = toneAudio(temp.path(), {{0, 6.0}, {100, 0.48}, {0, 8.52}});
    ASSERT_EQ(full.size(), 240000u);
    // The list of terms is empty, yet the rows are still computed, so the public call can be used
    // here for its frame count and duration alone.
    const CustomVocabularyContext none({}, 0.5f, -12.0f, 0.52f, 0.54f, 3);
    const auto one = spotter.spotKeywordsWithLogProbs(full, none, std::nullopt);
    EXPECT_EQ(one.totalFrames, toneCtcFrames);
    EXPECT_DOUBLE_EQ(one.frameDuration, 240000.0 / 188 / 16000);

    std::vector<float> longer = full;
    // A single extra sample is the smallest input that has to be split.
    longer.push_back(0.0f);
    CtcKeywordSpotter talking = spotter;
    talking.debugMode = true;
    LogCapture log;
    const auto two = Probe::chunked(talking, longer);
    // Releasing here keeps the lines of the public call further down out of the text being
    // checked.
    const std::string logged = log.release();
    // Windows [0, 240000) and [208000, 240001): 188 rows, then 32001 samples in 26 rows, of
    // which the first 25 (2 s of 0.0798 s rows) are averaged with the first window's last 25.
    EXPECT_EQ(two.audioSamplesUsed, 240001);
    EXPECT_EQ(two.totalFrames, 188 + 26 - 25);
    // The merged result keeps the duration of its first window. Dividing the whole length by 189
    // rows would give 0.0794 s, and the second window alone has 32001 / 26 / 16000 = 0.0769 s.
    EXPECT_DOUBLE_EQ(two.frameDuration, one.frameDuration);
    // The public entry must choose the same split by itself, and so arrive at 189 rows as well.
    const auto spotted = talking.spotKeywordsWithLogProbs(longer, none, std::nullopt);
    EXPECT_EQ(spotted.totalFrames, two.totalFrames);
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "=== Chunked CTC Processing ===")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "Total samples: 240001 (15.00s)")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "Chunk size: 240000, overlap: 32000, stride: 208000")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "Number of chunks: 2")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "  Chunk 1/2: samples [0-240000] = [0.00-15.00s]")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "  Chunk 2/2: samples [208000-240001] = [13.00-15.00s]")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "    -> 188 frames, frameDuration=0.0798s")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "    -> 26 frames, frameDuration=0.0769s")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "Concatenated: 189 total frames")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "Overlap frames averaged: 25 per boundary")) << logged;
}

TEST_F(CtcLogProbInference, TrimsRowsToTheValidSamples) {
    const LogProbs hundred(100, std::vector<float>{-1.0f, -2.0f});
    struct Row {
        LogProbs rows;
        int samples;
        std::size_t kept;
    };
    // With 100 rows each stands for 2400 samples, and the quotient is rounded up: 120000 gives 50,
    // 120001 gives 51. Zero samples still keep one row, 500000 would ask for 209 and is held at
    // the 100 there are, and an empty matrix stays empty in spite of the minimum of one.
    const Row table[] = {
        {hundred, 120000, 50}, {hundred, 1, 1},   {hundred, 0, 1},  {hundred, 120001, 51},
        {hundred, 240000, 100}, {hundred, 500000, 100}, {{}, 100, 0},
    };
    for (const Row& row : table)
        EXPECT_EQ(Probe::trim(spotter, row.rows, row.samples).size(), row.kept) << row.samples;
}

TEST_F(CtcLogProbInference, AveragesOverlappingRowsAsProbabilities) {
    const float lnHalf = std::log(0.5f);
    struct Row {
        std::vector<float> a, b, mean;
    };
    // The mean is taken of probabilities and then turned back into a logarithm: 0.2 and 0.6 give
    // log(0.4), whereas averaging the logarithms would give log(0.346). A certain and an
    // impossible token give log(0.5), and two impossible ones must stay at minus infinity instead
    // of becoming NaN.
    const Row table[] = {
        {{-1.5f, -0.25f}, {-1.5f, -0.25f}, {-1.5f, -0.25f}},
        {{0.0f}, {ctcLogProbInferenceMinusInfinity}, {lnHalf}},
        {{ctcLogProbInferenceMinusInfinity}, {0.0f}, {lnHalf}},
        {{ctcLogProbInferenceMinusInfinity}, {ctcLogProbInferenceMinusInfinity}, {ctcLogProbInferenceMinusInfinity}},
        {{std::log(0.2f), -1.0f, -2.0f}, {std::log(0.6f)}, {std::log(0.4f)}},  // over the shorter row
        {{}, {-1.0f}, {}},
        {{-1.0f}, {}, {-1.0f}},  // an empty row keeps the merged one
    };
    for (const Row& row : table) {
        const auto mean = Probe::average(row.a, row.b);
        ASSERT_EQ(mean.size(), row.mean.size());
        for (std::size_t i = 0; i < mean.size(); ++i) {
            // Infinite values are compared for equality, since the difference of two equal
            // infinities is NaN and fits no tolerance.
            if (std::isinf(row.mean[i]))
                EXPECT_EQ(mean[i], row.mean[i]);
            else
                EXPECT_NEAR(mean[i], row.mean[i], 1e-6);
        }
    }
}

TEST_F(CtcLogProbInference, LongSpeechIsStitchedFromItsWindows) {
    // Every alsa-utils voice three times, through the converter: about 38 s, three windows.
    const AudioConverter converter;
    std::vector<float> speech;
    for (int round = 0; round < 3; ++round) {
        for (const char* name : {"Front_Center.wav", "Front_Left.wav", "Front_Right.wav", "Rear_Center.wav",
                                 "Rear_Left.wav", "Rear_Right.wav", "Side_Left.wav", "Side_Right.wav", "Noise.wav"}) {
            const auto samples = converter.resampleAudioFile(mirelo::testing::AudioTools::speech(name).string());
            speech.insert(speech.end(), samples.begin(), samples.end());
        }
    }
    ASSERT_GT(speech.size(), 416000u);  // a third window starts at 416000 and is the last
    // 656000 is 416000 + 240000, so the window starting at 416000 reaches the end of the speech
    // and no fourth one is needed.
    ASSERT_LT(speech.size(), 656000u);

    CtcKeywordSpotter talking = spotter;
    talking.debugMode = true;
    LogCapture log;
    // The stitched result comes from one call on the whole speech; the loop below rebuilds it from
    // separate calls, so the two meet only in the final comparison.
    const auto whole = Probe::chunked(talking, speech);
    const std::string logged = log.release();

    // Each window alone, stitched by hand: 25 rows of 0.0798 s averaged at each seam.
    LogProbs expected;
    double firstDuration = 0;
    for (const std::size_t start : {0u, 208000u, 416000u}) {
        // The last window is cut at the end of the speech and so may yield fewer than 188 rows.
        const std::size_t end = std::min(speech.size(), start + 240000);
        const auto window = Probe::staged(spotter, {speech.begin() + static_cast<std::ptrdiff_t>(start),
                                                    speech.begin() + static_cast<std::ptrdiff_t>(end)});
        // The first window has nothing before it to average with. Its rows are taken whole, and
        // its duration is the one the stitched result must report.
        if (start == 0) {
            ASSERT_EQ(window.totalFrames, toneCtcFrames);
            firstDuration = window.frameDuration;
            expected = window.logProbs;
            continue;
        }
        // The seam reads 25 rows of the new window and the insertion starts behind them, so a
        // shorter window would be read past its end.
        ASSERT_GT(window.totalFrames, 25);
        for (std::size_t i = 0; i < 25; ++i) {
            // The row count stays fixed during this loop, so the index runs over the last 25 rows:
            // with 188 rows, 163 to 187. The new rows must be appended only afterwards, or the
            // tail would already be theirs.
            auto& row = expected[expected.size() - 25 + i];
            row = Probe::average(row, window.logProbs[i]);
        }
        expected.insert(expected.end(), window.logProbs.begin() + 25, window.logProbs.end());
    }
    EXPECT_EQ(whole.audioSamplesUsed, static_cast<int>(speech.size()));
    EXPECT_EQ(whole.totalFrames, static_cast<int>(expected.size()));
    EXPECT_DOUBLE_EQ(whole.frameDuration, firstDuration);
    // No tolerance is allowed, because stitching should do the same arithmetic as the single
    // windows and the averaging step.
    expectRowsNear(whole.logProbs, expected, 0.0f, "stitched speech");
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "Number of chunks: 3")) << logged;
    EXPECT_TRUE(ctcLogProbInferenceContains(logged, "  Chunk 3/3: samples [416000-" + std::to_string(speech.size()) + "]")) << logged;
}

TEST_F(CtcLogProbInference, ReadsEveryAudioAndHeadLayout) {
    const std::vector<float> samples = toneAudio(temp.path(), {{0, 0.16}, {75, 0.32}, {0, 0.16}});
    const auto reference = Probe::staged(spotter, samples);
    struct Row {
        const char* mel;
        const char* encoder;
        float tolerance;
    };
    // A half-precision "audio" of rank 1 with a channel-major head; a rank-4 mel whose
    // "mel_length" of 0 is overruled by its dimension 2, with a head after its softmax (which
    // is normalised once more).
    const Row table[] = {{"mel_rank1_half", "encoder_channel_major", 1e-2f}, {"mel_rank4", "encoder_post", 0.0f}};
    for (const Row& row : table) {
        // The spotter is built on other model variants but hears the same samples, so differences
        // in the rows can come only from the layouts.
        const CtcKeywordSpotter other(toneCtcModels(row.mel, row.encoder), toneCtcBlank);
        const auto result = Probe::staged(other, samples);
        ASSERT_EQ(result.totalFrames, reference.totalFrames) << row.mel;
        if (std::string(row.encoder) == "encoder_post") {
            // log-softmax of the probabilities themselves.
            LogProbs expected;
            for (const auto& logs : reference.logProbs) {
                std::vector<float> probabilities;
                for (const float value : logs) probabilities.push_back(std::exp(value));
                // Normalising probabilities flattens the row: a token at probability 1 among 1025
                // columns ends near 1 - log(e + 1024) = -5.93, and the others near -6.93. The
                // blank id 0 has no effect because the bias is 0.
                expected.push_back(CtcKeywordSpotter::applyLogSoftmax({probabilities}, 0, 1.0f, 0.0f)[0]);
            }
            expectRowsNear(result.logProbs, expected, 1e-5f, row.mel);
        } else {
            expectRowsNear(result.logProbs, reference.logProbs, row.tolerance, row.mel);
        }
    }
}

TEST_F(CtcLogProbInference, FailsWithTheMessagesOfMissingOrMalformedOutputs) {
    const std::vector<float> samples(16000, 0.0f);
    struct Row {
        const char* mel;
        const char* encoder;
        const char* message;
    };
    const Row table[] = {
        {"mel_no_features", "encoder_standard",
         "ASR processing failed: Missing melspectrogram_features from CTC MelSpectrogram model"},
        {"mel_zero_length", "encoder_standard", "ASR processing failed: Invalid mel_length for CTC encoder input"},
        {"mel_standard", "encoder_no_head",
         "ASR processing failed: Missing CTC head output from encoder model (expected ctc_head_raw_output or "
         "ctc_head_output)"},
        {"mel_standard", "encoder_rank2", "ASR processing failed: Unexpected CTC output rank: [188, 1025]"},
    };
    for (const Row& row : table) {
        // Construction stands outside the guarded call, so these models must be accepted at first
        // and fail only when audio is run through them.
        const CtcKeywordSpotter broken(toneCtcModels(row.mel, row.encoder), toneCtcBlank);
        const auto error = mirelo::testing::thrownBy<ASRError>(
            [&] { broken.spotKeywordsWithLogProbs(samples, {{}, 0.5f, -12.0f, 0.52f, 0.54f, 3}, std::nullopt); });
        EXPECT_EQ(error.kind(), ASRError::Kind::processingFailed) << row.mel << " + " << row.encoder;
        EXPECT_STREQ(error.what(), row.message);
    }
}

TEST_F(CtcLogProbInference, WritesItsDiagnosticLinesOnlyInDebugMode) {
    // 5120 samples: 5 rows of 1276.6 samples, while the mel model counts 4 frames of 1280.
    const std::vector<float> samples = toneAudio(temp.path(), {{0, 0.16}, {25, 0.16}});
    ASSERT_EQ(samples.size(), 5120u);
    std::string middle = "  mid_5=[";
    // The excerpt starts at half the sample count, 5120 / 2 = 2560, and its text is built with
    // four decimals to match the logged line.
    for (std::size_t i = 2560; i < 2565; ++i) {
        char value[32];
        std::snprintf(value, sizeof value, "%.4f", static_cast<double>(samples[i]));
        middle += std::string(i > 2560 ? ", " : "") + value;
    }
    middle += "]";
    for (const bool debug : {false, true}) {
        CtcKeywordSpotter shown = spotter;
        shown.debugMode = debug;
        LogCapture log;
        const auto result = Probe::staged(shown, samples);
        const std::string logged = log.release();
        // The row count comes from the samples, 5120 / 1276.6 = 4.01 rounded up to 5, and not from
        // the mel length of 4. Debug mode must not change it.
        ASSERT_EQ(result.totalFrames, 5);
        const std::string lines[] = {
            "  Audio input: count=5120/240000, abs_max=0.",
            middle,
            "Mel features shape: [1, 31, 188], mel_length: 4",
            "CTC outputs available: ctc_head_raw_output=true, ctc_head_output=false",
            "CTC raw output shape: [1, 188, 1025]",
            "Using output: ctc_head_raw_output (raw logits)",
            "[DEBUG] Trimming CTC frames:",
            "[DEBUG]   totalFrames=188, sampleCount=5120, maxModelSamples=240000",
            "[DEBUG]   samplesPerFrame=1276.60, validFrames=5, clampedFrames=5",
            "Log-probs: 5 frames (total: 188), vocab size: 1025",
        };
        // One comparison serves both passes: each line has to appear when debug is on and be
        // absent when it is off.
        for (const std::string& line : lines) EXPECT_EQ(ctcLogProbInferenceContains(logged, line), debug) << line << "\n" << logged;
    }
}

TEST(CtcLogSoftmax, DividesByTheTemperatureAndLowersTheBlank) {
    // The three rows cover an ordinary row, an empty one that must keep its place so that later
    // indices do not shift, and one too short to have a column for blank id 1.
    const LogProbs raw{{2.0f, 0.0f, -2.0f}, {}, {1.0f}};
    const auto plain = CtcKeywordSpotter::applyLogSoftmax(raw, 1, 1.0f, 0.0f);
    const auto warm = CtcKeywordSpotter::applyLogSoftmax(raw, 1, 2.0f, 0.0f);
    const auto halved = CtcKeywordSpotter::applyLogSoftmax({{1.0f, 0.0f, -1.0f}, {}, {0.5f}}, 1, 1.0f, 0.0f);
    const auto biased = CtcKeywordSpotter::applyLogSoftmax(raw, 1, 1.0f, 0.75f);
    const auto pastTheRow = CtcKeywordSpotter::applyLogSoftmax(raw, 3, 1.0f, 0.75f);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_TRUE(plain[1].empty());
    // A lone column has probability 1 and thus logarithm 0, whatever its raw value was.
    EXPECT_FLOAT_EQ(plain[2][0], 0.0f);
    // The sum is 7.389 + 1 + 0.135 = 8.524 and its logarithm 2.143, so the row becomes about
    // -0.143, -2.143 and -4.143.
    const float norm = std::log(std::exp(2.0f) + 1.0f + std::exp(-2.0f));
    EXPECT_FLOAT_EQ(plain[0][0], 2.0f - norm);
    EXPECT_FLOAT_EQ(plain[0][2], -2.0f - norm);
    // A temperature of 2 is the same as halving the raw values first; halving is exact for these
    // floats, so the results can be compared without a tolerance.
    EXPECT_EQ(warm, halved);
    // The bias is taken off after the softmax: the blank goes from about -2.143 to -2.893, and the
    // row no longer sums to 1 as probabilities.
    EXPECT_FLOAT_EQ(biased[0][1], plain[0][1] - 0.75f);
    EXPECT_FLOAT_EQ(biased[0][0], plain[0][0]);  // no renormalisation
    // A blank id of 3 lies beyond even the longest row, so the bias finds no column and changes
    // nothing.
    EXPECT_EQ(pastTheRow, plain);
}

}  // namespace
