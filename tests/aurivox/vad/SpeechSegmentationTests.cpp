/*
 * Checks how a row of per-chunk probabilities becomes speech segments, and how the settings
 * steering that step are validated. The scripted cases write probabilities in runs, wrap them as
 * detector results and hand them to a manager without a model, so thresholds, pauses, padding and
 * cuts are tested apart from prediction. Expected ranges are written in samples at 16 kHz and
 * turned into seconds for the comparison. The last tests send synthetic audio through a model and
 * require the one-call methods to agree with the separate steps, then check that a missing model
 * is reported as an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "aurivox/vad/VadError.h"
#include "aurivox/vad/VadManager.h"
#include "aurivox/vad/VadPrinters.h"
#include "aurivox/vad/VadTestModels.h"

using namespace aurivox;

namespace {

// A comparison with NaN is false, so such a chunk is neither at or above the start threshold nor
// below the end threshold.
constexpr float speechSegmentationNan = std::numeric_limits<float>::quiet_NaN();
using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Probabilities written run by run: {value, chunks}.
std::vector<float> speechSegmentationRuns(std::initializer_list<std::pair<float, int>> parts) {
    std::vector<float> values;
    for (const auto& [value, count] : parts) values.insert(values.end(), static_cast<std::size_t>(count), value);
    return values;
}

// Only the probability differs between the entries; the time is 0 and the state is the initial one
// throughout. The active flag uses 0.85, and a NaN probability leaves it false.
std::vector<VadResult> results(const std::vector<float>& probabilities) {
    std::vector<VadResult> out;
    for (const float p : probabilities) out.push_back({p, p >= 0.85f, 0.0, VadState::initial()});
    return out;
}

std::vector<VadSegment> segmentsOf(const Ranges& ranges) {
    std::vector<VadSegment> segments;
    // Dividing by a double keeps the fraction: 6,592 samples become 0.412 s, where an integer
    // division would give 0.
    for (const auto& [start, end] : ranges) segments.push_back({start / 16000.0, end / 16000.0});
    return segments;
}

// The segmentation of scripted results needs no model.
VadManager withoutModel() { return VadManager(VadConfig::defaultConfig(), std::shared_ptr<platform::coreml::MLModel>{}); }

// One probability stands for 4,096 samples, but the audio length is given separately because it
// decides where an unfinished segment closes. The two can disagree on purpose, as in the case with
// one probability and no audio.
struct SegmentationCase {
    const char* name;
    std::vector<float> probabilities;
    std::int64_t totalSamples;
    VadSegmentationConfig::Fields fields;
    Ranges expected;
};

class Segmentation : public ::testing::TestWithParam<SegmentationCase> {};

TEST_P(Segmentation, GivesTheSpeechRangesInSeconds) {
    const auto& c = GetParam();
    const VadManager manager = withoutModel();
    // Building the configuration here also validates the fields, so a case with a value out of
    // range would fail with an exception and not with a wrong segment.
    EXPECT_EQ(manager.segmentSpeech(results(c.probabilities), c.totalSamples, VadSegmentationConfig(c.fields)),
              segmentsOf(c.expected));
}

const VadSegmentationConfig::Fields defaults{};

// Continuous speech over 70 chunks with three pauses inside: A (chunks 10-11, as low as 0.2 or
// only down to 0.5), B (chunk 20, 0.5), C (chunks 30-32, 0.6), and optionally D (chunk 40, 0.5).
std::vector<float> speechWithPauses(float pauseA, bool withD) {
    // The speech ends at chunk 60, sample 245,760, so the last segment of each case using this
    // script ends at 245,760 + 1,600 = 247,360.
    std::vector<float> p = speechSegmentationRuns({{0.9f, 60}, {0.0f, 10}});
    // With 0.2 this pause is below the 0.3 that marks a pause quiet enough to split at; with 0.5
    // it is not. All the pauses are below the default end threshold of 0.70, yet none lasts the
    // 12,000 samples that would end a segment, so they matter only when the speech limit forces a
    // cut.
    p[10] = p[11] = pauseA;
    p[20] = 0.5f;
    p[30] = p[31] = p[32] = 0.6f;
    if (withD) p[40] = 0.5f;
    return p;
}

VadSegmentationConfig::Fields latestPause() {
    VadSegmentationConfig::Fields fields;
    // Without the preference for the longest pause, the cut moves from C, three chunks long, to D,
    // the most recent one. D lasts a single chunk, 4,096 samples, which is still above the 0.098 s
    // (1,568 samples) set for a pause at the limit.
    fields.useMaxPossibleSilenceAtMaxSpeech = false;
    return fields;
}

VadSegmentationConfig::Fields shortSilenceWidePadding() {
    VadSegmentationConfig::Fields fields;
    // 4,000 samples, so a pause of two chunks is enough to end a segment.
    fields.minSilenceDuration = 0.25;
    // 4,800 samples on each side. Two of them make 9,600, more than the 8,192 samples of the gap
    // in the case, which forces the neighbours to share it.
    fields.speechPadding = 0.3;
    return fields;
}

VadSegmentationConfig::Fields noLimit() {
    VadSegmentationConfig::Fields fields;
    fields.maxSpeechDuration = std::numeric_limits<double>::infinity();
    return fields;
}

// Durations beyond any audio: an infinite silence never comes, a huge limit never cuts.
VadSegmentationConfig::Fields endlessSilence() {
    VadSegmentationConfig::Fields fields;
    fields.minSilenceDuration = std::numeric_limits<double>::infinity();
    // In samples this is 1.6e304, which a double holds but a 64-bit integer does not. The limits
    // therefore have to work for values that no sample count can reach.
    fields.maxSpeechDuration = 1e300;
    return fields;
}

VadSegmentationConfig::Fields longMinimum() {
    VadSegmentationConfig::Fields fields;
    // 4,800 samples, just more than the single chunk of 4,096 in the case; the default of 0.15 s,
    // 2,400 samples, would keep it.
    fields.minSpeechDuration = 0.3;
    return fields;
}

VadSegmentationConfig::Fields endAtHalf() {
    VadSegmentationConfig::Fields fields;
    fields.negativeThreshold = 0.5f;
    return fields;
}

// Unpadded edges fall on chunk borders, and the default padding of 1,600 samples moves them
// outwards. In the second case speech starts at chunk 2, 8,192 − 1,600 = 6,592, and ends at chunk
// 10, 40,960 + 1,600 = 42,560. The end is dated to where the silence began, not to chunk 13, where
// it was confirmed. For the cut at pause A the same sums give 40,960 + 1,600 = 42,560 and, with
// speech back at chunk 12, 49,152 − 1,600 = 47,552. In the shared gap from 20,480 to 28,672 both
// segments meet in the middle, at 24,576.
INSTANTIATE_TEST_SUITE_P(
    Cases, Segmentation,
    ::testing::Values(
        // Closed at the audio's end; the padding is clipped at both ends.
        SegmentationCase{"oneChunk", {0.9f}, 4096, defaults, {{0, 4096}}},
        // The silence from 40,960 lasts 12,000 samples at chunk 13.
        SegmentationCase{"endsAfterMinimumSilence", speechSegmentationRuns({{0.0f, 2}, {0.9f, 8}, {0.1f, 6}}), 65536, defaults,
                         {{6592, 42560}}},
        // A chunk between the thresholds neither ends the pause nor restarts it...
        SegmentationCase{"middleKeepsThePause", speechSegmentationRuns({{0.9f, 5}, {0.5f, 1}, {0.75f, 1}, {0.5f, 5}}), 49152, defaults,
                         {{0, 22080}}},
        // ...and cannot end a segment by itself.
        SegmentationCase{"middleNeverEnds", speechSegmentationRuns({{0.9f, 5}, {0.75f, 7}}), 49152, defaults, {{0, 49152}}},
        // NaN starts nothing and ends nothing.
        SegmentationCase{"nanNeitherStartsNorEnds", speechSegmentationRuns({{speechSegmentationNan, 2}, {0.9f, 3}, {speechSegmentationNan, 7}}), 49152, defaults,
                         {{6592, 49152}}},
        // Cut at chunk 53 without a pause; the next segment starts at chunk 54.
        SegmentationCase{"cutWithoutPause", speechSegmentationRuns({{0.9f, 70}}), 286720, defaults, {{0, 218688}, {219584, 286720}}},
        SegmentationCase{"noLimitNoCut", speechSegmentationRuns({{0.9f, 70}}), 286720, noLimit(), {{0, 286720}}},
        SegmentationCase{"durationsBeyondAnyAudio", speechSegmentationRuns({{0.9f, 70}, {0.0f, 10}}), 327680, endlessSilence(),
                         {{0, 327680}}},
        // Cut at the longest pause quiet enough (A), speech resuming where it ended.
        SegmentationCase{"cutAtQuietPause", speechWithPauses(0.2f, false), 286720, defaults,
                         {{0, 42560}, {47552, 247360}}},
        // No pause quiet enough: the longest (C), or the latest (D).
        SegmentationCase{"cutAtLongestPause", speechWithPauses(0.5f, true), 286720, defaults,
                         {{0, 124480}, {133568, 247360}}},
        SegmentationCase{"cutAtLatestPause", speechWithPauses(0.5f, true), 286720, latestPause(),
                         {{0, 165440}, {166336, 247360}}},
        // A gap narrower than two paddings is shared half and half.
        SegmentationCase{"sharedPadding", speechSegmentationRuns({{0.9f, 5}, {0.1f, 2}, {0.9f, 5}}), 49152, shortSilenceWidePadding(),
                         {{0, 24576}, {24576, 49152}}},
        SegmentationCase{"tooShortDropped", {0.9f}, 4096, longMinimum(), {}},
        // End threshold 0.5 makes the start threshold 0.65.
        SegmentationCase{"givenEndThreshold", speechSegmentationRuns({{0.6f, 1}, {0.66f, 2}, {0.6f, 2}, {0.4f, 4}}), 36864, endAtHalf(),
                         {{2496, 22080}}},
        SegmentationCase{"nothingWithoutAudio", {0.9f}, 0, defaults, {}},
        SegmentationCase{"nothingWithoutResults", {}, 4096, defaults, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VadSegmentationConfig, ThresholdsAndDefaults) {
    const auto config = VadSegmentationConfig::defaultConfig();
    EXPECT_EQ(config.minSpeechDuration(), 0.15);
    EXPECT_EQ(config.minSilenceDuration(), 0.75);
    EXPECT_EQ(config.maxSpeechDuration(), 14.0);
    EXPECT_EQ(config.speechPadding(), 0.1);
    EXPECT_EQ(config.silenceThresholdForSplit(), 0.3f);
    // Left unset, the end threshold is derived from the start threshold and the offset; a value
    // set here takes precedence over that.
    EXPECT_FALSE(config.negativeThreshold());
    EXPECT_EQ(config.negativeThresholdOffset(), 0.15f);
    EXPECT_EQ(config.minSilenceAtMaxSpeech(), 0.098);
    EXPECT_TRUE(config.useMaxPossibleSilenceAtMaxSpeech());
    EXPECT_EQ(config.effectiveNegativeThreshold(0.85f), 0.85f - 0.15f);
    // 0.1 − 0.15 would be negative, and no probability could fall below it, so the result is held
    // at 0.01.
    EXPECT_EQ(config.effectiveNegativeThreshold(0.1f), 0.01f);
    EXPECT_EQ(VadSegmentationConfig(endAtHalf()).effectiveNegativeThreshold(0.85f), 0.5f);
}

struct RangeCase {
    const char* name;
    VadSegmentationConfig::Fields fields;
    bool valid;
};

class ConfigRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ConfigRanges, AreCheckedWhenTheConfigurationIsMade) {
    // The constructor does the checking, so nothing has to be segmented for a bad value to be
    // found.
    if (GetParam().valid) {
        EXPECT_NO_THROW(VadSegmentationConfig{GetParam().fields});
    } else {
        EXPECT_THROW(VadSegmentationConfig{GetParam().fields}, std::invalid_argument);
    }
}

// Each case starts from the default fields and changes only what its function sets, so a rejection
// can be put down to that change. The change takes the fields by reference; a copy would leave the
// defaults in place and make the invalid cases fail.
template <typename Change>
RangeCase rangeCase(const char* name, bool valid, Change change) {
    VadSegmentationConfig::Fields fields;
    change(fields);
    return {name, fields, valid};
}

// NaN gets its own cases because a check such as value < 0 is false for it and would let it
// through.
constexpr double dnan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Fields, ConfigRanges,
    ::testing::Values(
        rangeCase("allZero", true,
                  [](auto& f) {
                      // Zero is allowed for these durations but not for the longest speech, which
                      // keeps its default here and has a failing case of its own.
                      f.minSpeechDuration = f.minSilenceDuration = f.speechPadding = f.minSilenceAtMaxSpeech = 0;
                      f.negativeThresholdOffset = 0;
                      f.silenceThresholdForSplit = 0;
                      // A threshold of 0 that is set differs from one that is not set: it is a
                      // value to be used, not a request to derive one.
                      f.negativeThreshold = 0.0f;
                  }),
        rangeCase("upperBounds", true,
                  [](auto& f) {
                      // Both thresholds may be exactly 1; the split threshold is rejected at 1.01.
                      f.silenceThresholdForSplit = 1;
                      f.negativeThreshold = 1.0f;
                      // Infinity is a valid limit and means that speech is not cut for its length.
                      f.maxSpeechDuration = infinity;
                  }),
        rangeCase("negativeMinSpeech", false, [](auto& f) { f.minSpeechDuration = -0.01; }),
        rangeCase("nanMinSpeech", false, [](auto& f) { f.minSpeechDuration = dnan; }),
        rangeCase("negativeMinSilence", false, [](auto& f) { f.minSilenceDuration = -1; }),
        rangeCase("zeroMaxSpeech", false, [](auto& f) { f.maxSpeechDuration = 0; }),
        rangeCase("nanMaxSpeech", false, [](auto& f) { f.maxSpeechDuration = dnan; }),
        rangeCase("negativePadding", false, [](auto& f) { f.speechPadding = -0.1; }),
        rangeCase("splitAboveOne", false, [](auto& f) { f.silenceThresholdForSplit = 1.01f; }),
        rangeCase("splitNan", false, [](auto& f) { f.silenceThresholdForSplit = speechSegmentationNan; }),
        rangeCase("negativeThresholdBelowZero", false, [](auto& f) { f.negativeThreshold = -0.1f; }),
        rangeCase("negativeThresholdNan", false, [](auto& f) { f.negativeThreshold = speechSegmentationNan; }),
        rangeCase("negativeOffset", false, [](auto& f) { f.negativeThresholdOffset = -0.15f; }),
        rangeCase("negativePause", false, [](auto& f) { f.minSilenceAtMaxSpeech = -0.098; })),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VadSegment, SamplesAreTheIntegerPartsOfTheTimes) {
    const VadSegment segment{0.41, 1.2345};
    EXPECT_DOUBLE_EQ(segment.duration(), 1.2345 - 0.41);
    EXPECT_EQ(segment.startSample(16000), 6560);
    EXPECT_EQ(segment.endSample(16000), 19752);
    EXPECT_EQ(segment.sampleCount(16000), 19752 - 6560);
    // 1,234.5 is cut down to 1,234, not rounded up.
    EXPECT_EQ(segment.endSample(1000), 1234);
}

// Chunks of a loud tone (active) and digital silence, through the energy-following model.
std::vector<float> chunks(const std::string& pattern) {
    std::vector<float> samples;
    for (const char c : pattern) {
        for (int i = 0; i < VadManager::chunkSize; ++i) {
            // The phase follows the index in the whole signal, so the tone runs on smoothly over
            // chunk borders inside a run.
            samples.push_back(c == 'S' ? 0.2f * std::sin(0.07f * static_cast<float>(samples.size())) : 0.0f);
        }
    }
    return samples;
}

TEST(SegmentSpeech, SamplesGoThroughTheModelAndSegmentsComeBackAsAudio) {
    VadManager manager(VadConfig::defaultConfig(), aurivox::testing::vadModel("silero"));
    // The two runs of speech are seven quiet chunks apart, 28,672 samples, well above the 12,000
    // that end a segment, so they stay separate.
    std::vector<float> samples = chunks("..SSSS.......SSS.....");
    samples.resize(samples.size() - 1000);  // a signal that ends inside a chunk
    const auto config = VadSegmentationConfig::defaultConfig();
    const auto segments = manager.segmentSpeech(samples, config);
    // The one-call form has to equal the two steps done by hand. The length passed is the true
    // number of samples, not the number of chunks times 4,096, as the last chunk is not full.
    EXPECT_EQ(segments, manager.segmentSpeech(manager.processAudioSamples(samples),
                                              static_cast<std::int64_t>(samples.size()), config));
    ASSERT_EQ(segments.size(), 2u);
    // Speech covers chunks 2 to 5: 8,192 − 1,600 = 6,592 and 24,576 + 1,600 = 26,176.
    EXPECT_EQ(segments[0], (VadSegment{6592 / 16000.0, 26176 / 16000.0}));

    const auto pieces = manager.segmentSpeechAudio(samples, config);
    // The loop indexes both lists with k, so unequal sizes must stop the test here.
    ASSERT_EQ(pieces.size(), segments.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const auto a = segments[k].startSample(16000);
        const auto b = segments[k].endSample(16000);
        // The end sample is exclusive: a piece holds the samples from a up to but not including b.
        EXPECT_EQ(pieces[k], std::vector<float>(samples.begin() + a, samples.begin() + b)) << k;
    }
    EXPECT_TRUE(manager.segmentSpeechAudio({}, config).empty());
}

TEST(SegmentSpeech, DetectorErrorsPassOn) {
    VadManager manager = withoutModel();
    // An empty signal needs no prediction, so the missing model goes unnoticed and the result is
    // simply empty.
    EXPECT_TRUE(manager.segmentSpeech(std::vector<float>{}, VadSegmentationConfig()).empty());
    // One chunk is enough to need the model. The error must reach the caller, since an empty
    // result would look like silence.
    EXPECT_THROW(manager.segmentSpeech(chunks("S"), VadSegmentationConfig()), VadError);
    EXPECT_THROW(manager.segmentSpeechAudio(chunks("S"), VadSegmentationConfig()), VadError);
}

}  // namespace
