/*
 * Drives whole diarization calls with small probe models whose outputs can be predicted, then
 * checks chunking, progress, speaker assignment, errors and the frame arithmetic beneath them.
 * Each waveform built here carries its own script: the segmentation probe reads its early samples
 * as class scores, and the embedding probe copies some later samples and the mask into the
 * embedding, so a test can see what a model was given. The usual path is from runs of classes to
 * audio to a manager with its models loaded. The last tests skip the models and pass frames
 * straight to the chunk functions in detail.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "aurivox/diarizer/DiarizerError.h"
#include "aurivox/diarizer/DiarizerManager.h"
#include "aurivox/diarizer/detail/ChunkSegments.h"
#include "platform/coreml/MLModel.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using mirelo::testing::thrownBy;
using platform::coreml::MLModel;

namespace {

// A chunk of 10 s at 16,000 samples a second has 160,000 samples, for which the segmentation
// output has 589 frames. Those frames end at 589 x 0.016875 = 9.939375 s, so a speaker active
// throughout still stops a little before the next chunk starts at 10 s.
constexpr int diarizerManagerChunk = 160000;
constexpr int diarizerManagerFrames = 589;
constexpr double step = 0.016875;
// Where the embedding probe reads the waveform after position 0 (see make_diarizer_models.py):
// values 1 to 7 of its embedding. Values 8 to 15 are the mask at chosen frames, 16 onwards
// the mask's first 240 frames.
const std::array<int, 7> voicePositions{49999, 50000, 79999, 80000, 99999, 100000, 159999};
using Voice = std::array<float, 7>;
// The loud values decide the match. This voice adds 3 x 100 x 100 + 50 x 50 = 32,500 to the
// squared length of an embedding, while the mask values add at most 248. Local speakers with
// different masks but this voice therefore come out nearly parallel and match as one speaker.
const Voice voiceA{100, 100, 100, 0, 0, 0, 50};
// With no voice an embedding holds the mask alone, so masks that share no frame give embeddings at
// right angles, which open separate speakers.
const Voice silentVoice{};

std::shared_ptr<MLModel> diarizerManagerModel(const std::string& name) {
    return MLModel::load(std::filesystem::path(AURIVOX_DIARIZER_TEST_MODELS) / (name + ".mlmodelc"));
}

// The 0.5 is the compilation time in seconds; the debug test expects it back unchanged in the
// timings.
DiarizerModels probes(const std::string& segmentation = "segmentation_probe") {
    return DiarizerModels{diarizerManagerModel(segmentation), diarizerManagerModel("embedding_probe"), 0.5};
}

// Winning powerset classes per frame, from runs [from, to) of one class; silence elsewhere.
std::vector<int> runs(std::initializer_list<std::tuple<int, int, int>> spans) {
    // Class 0 is silence. Runs are written in the order given, so where two cover the same frame
    // the later one wins. A run has to end at 589 or below, because its end is an exclusive index
    // into this vector.
    std::vector<int> classes(diarizerManagerFrames, 0);
    for (const auto& [from, to, winner] : spans) {
        for (int f = from; f < to; ++f) classes[f] = winner;
    }
    return classes;
}

// One 10 s chunk for the probes: the segmentation probe reads its first 589 x 7 values as
// class scores, the embedding probe reads the voice at voicePositions.
std::vector<float> chunkAudio(const std::vector<int>& classes, const Voice& voice) {
    std::vector<float> audio(diarizerManagerChunk, 0.0f);
    for (int f = 0; f < diarizerManagerFrames; ++f) {
        // Frame f owns the seven samples from f x 7 on, so class 4 at frame 100 sets sample 704. A
        // silent frame leaves all seven at zero. The last score sits at sample 4,122, well before
        // the first voice position at 49,999, so scores and voice cannot overwrite each other.
        if (classes[f] > 0) audio[f * 7 + classes[f]] = 1.0f;
    }
    for (size_t k = 0; k < voicePositions.size(); ++k) audio[voicePositions[k]] = voice[k];
    return audio;
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// An unusable configuration passes through here without an error and is reported by the
// diarization call itself, which the BadConfiguration tests rely on.
std::unique_ptr<DiarizerManager> initialized(const DiarizerConfig& config = DiarizerConfig::defaultConfig(),
                                             const std::string& segmentation = "segmentation_probe") {
    auto manager = std::make_unique<DiarizerManager>(config);
    manager->initialize(probes(segmentation));
    return manager;
}

std::vector<std::string> ids(const DiarizationResult& result) {
    std::vector<std::string> list;
    for (const auto& segment : result.segments()) list.push_back(segment.speakerId());
    return list;
}

// Blocks of 160,000, 160,000 and 80,000 samples make 400,000. Progress after a chunk is its end
// over that total: 160,000 / 400,000 = 0.4, then 320,000 / 400,000 = 0.8. The padded third chunk
// is held at 1.0, and a closing report of 1.0 follows the last chunk.
TEST(DiarizerManager, TwentyFiveSecondsGiveThreeChunksAndFourProgressReports) {
    auto manager = initialized();
    const auto whole = chunkAudio(runs({{0, diarizerManagerFrames, 1}}), voiceA);
    const auto audio = joined({whole, whole, std::vector<float>(whole.begin(), whole.begin() + 80000)});
    std::vector<double> progress;
    const auto result =
        manager->performCompleteDiarization(audio, 16000, 0, [&](double fraction) { progress.push_back(fraction); });

    EXPECT_EQ(progress, (std::vector<double>{0.4, 0.8, 1.0, 1.0}));
    ASSERT_EQ(result.segments().size(), 3u);
    for (int c = 0; c < 3; ++c) {
        const auto& segment = result.segments()[c];
        EXPECT_FLOAT_EQ(segment.startTimeSeconds(), 10.0f * c);
        // Active up to the last frame: the segment ends at start + 589 frames.
        EXPECT_FLOAT_EQ(segment.endTimeSeconds(), static_cast<float>(10.0 * c + diarizerManagerFrames * step));
        EXPECT_EQ(segment.speakerId(), "1");
    }
    // The third chunk holds 80,000 samples of audio and then zeros, never repeated audio.
    EXPECT_FLOAT_EQ(result.segments()[2].embedding()[3], 100.0f);
    // Value 7 of the embedding is sample 159,999 of the chunk. Zero padding leaves it at 0 in the
    // third chunk; repeating the 80,000 samples would have put sample 79,999 there, which is 100.
    EXPECT_FLOAT_EQ(result.segments()[0].embedding()[7], 50.0f);
    EXPECT_FLOAT_EQ(result.segments()[2].embedding()[7], 0.0f);
    // The speaker database and the timings come back only in debug mode, which the default
    // configuration leaves off.
    EXPECT_FALSE(result.speakerDatabase() || result.timings() || result.chunkEmbeddings());
}

// One row of the timing test. The length of starts also sets how many chunks of input are built.
struct TimingCase {
    const char* name;
    int sampleRate;
    double atTime;
    int chunkSamples;  // each chunk's own length in the input
    std::vector<double> starts;
};

class ChunkTimes : public ::testing::TestWithParam<TimingCase> {};

// The chunk length in samples follows the rate that is passed in: 10 s at 8,000 is 80,000 samples,
// so four copies start at 0, 10, 20 and 30 s. Frame times do not scale with the rate, and a
// segment still ends 589 steps after its start. atTime shifts both ends, so 30 turns offsets 0, 10
// and 20 into 30, 40 and 50.
TEST_P(ChunkTimes, StartAtTheChunkOffsetOverTheRatePlusAtTime) {
    const auto& c = GetParam();
    auto manager = initialized();
    const auto whole = chunkAudio(runs({{0, diarizerManagerFrames, 1}}), voiceA);
    std::vector<float> audio;
    // The 8,000 row copies only the first half of the block. That half holds all the scores and
    // the first three voice values, so each chunk still opens with a script of its own.
    for (size_t k = 0; k < c.starts.size(); ++k) audio.insert(audio.end(), whole.begin(), whole.begin() + c.chunkSamples);
    const auto result = manager->performCompleteDiarization(audio, c.sampleRate, c.atTime);
    ASSERT_EQ(result.segments().size(), c.starts.size());
    for (size_t k = 0; k < c.starts.size(); ++k) {
        EXPECT_FLOAT_EQ(result.segments()[k].startTimeSeconds(), static_cast<float>(c.starts[k]));
        EXPECT_FLOAT_EQ(result.segments()[k].endTimeSeconds(), static_cast<float>(c.starts[k] + diarizerManagerFrames * step));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkTimes,
                         ::testing::Values(TimingCase{"atTime30", 16000, 30, diarizerManagerChunk, {30, 40, 50}},
                                           TimingCase{"rate8000", 8000, 0, 80000, {0, 10, 20, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Chunk starts lie 10 - 5 = 5 s apart, or 80,000 samples, so 320,000 samples give chunks at 0, 5,
// 10 and 15 s, the last one half padding. The first segment ends near 9.94 s, after the second has
// started: results of overlapping chunks stay side by side, and a caller has to expect the same
// stretch twice.
TEST(DiarizerManager, AnOverlapOfFiveSecondsDiarizesEveryStretchTwiceUnmerged) {
    DiarizerConfig config;
    config.chunkOverlap = 5;
    auto manager = initialized(config);
    // Every 80,000 samples a chunk starts, and each starts with scores of its own.
    const auto whole = chunkAudio(runs({{0, diarizerManagerFrames, 1}}), voiceA);
    const std::vector<float> block(whole.begin(), whole.begin() + 80000);
    const auto result = manager->performCompleteDiarization(joined({block, block, block, block}));
    ASSERT_EQ(result.segments().size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(result.segments()[k].startTimeSeconds(), 5.0f * k);
    EXPECT_GT(result.segments()[0].endTimeSeconds(), result.segments()[1].startTimeSeconds());
}

// Class 4 makes local speakers 0 and 1 active together. The shared frames count for the segment
// times, giving frames 0 to 200 and 100 to 400, but they are cut from the masks so that neither
// embedding is taken from mixed speech.
TEST(DiarizerManager, OverlappedFramesAreMaskedAndLocalSpeakersAssignedInOrder) {
    auto manager = initialized();
    // Speaker 0 alone, then with speaker 1 (class 4), then speaker 1 alone.
    const auto result = manager->performCompleteDiarization(
        chunkAudio(runs({{0, 100, 1}, {100, 200, 4}, {200, 400, 2}}), voiceA));
    ASSERT_EQ(result.segments().size(), 2u);
    const auto& first = result.segments()[0];
    const auto& second = result.segments()[1];
    EXPECT_FLOAT_EQ(first.startTimeSeconds(), 0.0f);
    EXPECT_FLOAT_EQ(first.endTimeSeconds(), static_cast<float>(200 * step)) << "overlap counts for the segment";
    EXPECT_FLOAT_EQ(second.startTimeSeconds(), static_cast<float>(100 * step));
    // What the embedding model saw: no overlapped frame in either mask.
    EXPECT_FLOAT_EQ(first.embedding()[16 + 50], 1.0f);
    // Value 16 + n of the embedding is the mask at frame n, for n below 240. Frame 150 lies in the
    // overlap, while 50 and 220 lie where one speaker is alone.
    EXPECT_FLOAT_EQ(first.embedding()[16 + 150], 0.0f);
    EXPECT_FLOAT_EQ(second.embedding()[16 + 150], 0.0f);
    EXPECT_FLOAT_EQ(second.embedding()[16 + 220], 1.0f);
    // Local speaker 0 opened speaker "1", which local speaker 1 then matched.
    EXPECT_EQ(ids(result), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(manager->speakerManager().speakerCount(), 1u);
}

// Ids are handed out by local speaker index, before the segments are sorted by start. Class 1 is
// local speaker 0, which starts at frame 200 yet gets "1"; class 2 is local speaker 1, which
// starts at frame 0 and gets "2". The later run has to begin below frame 240, or the mask's first
// 240 frames in the embedding would show none of it.
TEST(DiarizerManager, DifferentLocalVoicesOpenSpeakersInLocalOrder) {
    auto manager = initialized();
    // Without a voice the probe's embeddings are the masks alone, which do not overlap.
    const auto result =
        manager->performCompleteDiarization(chunkAudio(runs({{0, 100, 2}, {200, 300, 1}}), silentVoice));
    ASSERT_EQ(result.segments().size(), 2u);
    // Sorted by start: local speaker 1 first, but local speaker 0 was assigned first.
    EXPECT_EQ(result.segments()[0].speakerId(), "2");
    EXPECT_EQ(result.segments()[1].speakerId(), "1");
}

// Class 4 gives local speakers 0 and 1 200 active frames each, far above the minimum of 10, but
// none of them alone. Their masks are therefore empty, and both are left out. Only local speaker
// 2, alone from frame 200 to 300, yields a segment and a database entry.
TEST(DiarizerManager, ASpeakerActiveOnlyInOverlapGetsNoEmbeddingAndNoSegment) {
    auto manager = initialized();
    const auto result =
        manager->performCompleteDiarization(chunkAudio(runs({{0, 200, 4}, {200, 300, 3}}), voiceA));
    ASSERT_EQ(result.segments().size(), 1u);
    EXPECT_FLOAT_EQ(result.segments()[0].startTimeSeconds(), static_cast<float>(200 * step));
    EXPECT_EQ(manager->speakerManager().speakerCount(), 1u);
}

struct ActivityCase {
    const char* name;
    int activeFrames;
    bool knownVoice;  // speaker "1" exists already
    size_t segments;
    // For a known voice this means that speaker "1" gains duration, for a new one that speaker "1"
    // comes into being.
    bool joinsSpeaker;
};

class Activity : public ::testing::TestWithParam<ActivityCase> {};

// Two limits act separately. A local speaker needs more than 10 active frames to count at all, and
// at least 1 s to open a new speaker or to yield a segment, which takes 60 frames (60 x 0.016875 =
// 1.0125). In between, 11 to 59 frames of a known voice add to that speaker without a segment,
// while a new voice leaves nothing behind.
TEST_P(Activity, TenFramesNeverCountAndANewSpeakerNeedsOneSecond) {
    const auto& c = GetParam();
    auto manager = initialized();
    if (c.knownVoice) manager->performCompleteDiarization(chunkAudio(runs({{0, 300, 1}}), voiceA));
    // Read ahead of the second call, because the comparison below needs the duration as it was
    // before that call could add to it.
    const auto before = manager->speakerManager().getSpeaker("1");
    const auto result =
        manager->performCompleteDiarization(chunkAudio(runs({{100, 100 + c.activeFrames, 1}}), voiceA));
    EXPECT_EQ(result.segments().size(), c.segments);
    const auto after = manager->speakerManager().getSpeaker("1");
    if (c.knownVoice) {
        ASSERT_TRUE(before && after);
        EXPECT_EQ(after->duration > before->duration, c.joinsSpeaker);
    } else {
        EXPECT_EQ(after.has_value(), c.joinsSpeaker);
    }
    for (const auto& segment : result.segments()) {
        EXPECT_FLOAT_EQ(segment.durationSeconds(), static_cast<float>(c.activeFrames * step));
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, Activity,
                         ::testing::Values(ActivityCase{"tenNew", 10, false, 0, false},
                                           ActivityCase{"tenKnown", 10, true, 0, false},
                                           ActivityCase{"elevenKnown", 11, true, 0, true},
                                           ActivityCase{"elevenNew", 11, false, 0, false},
                                           ActivityCase{"fiftyNineNew", 59, false, 0, false},
                                           ActivityCase{"fiftyNineKnown", 59, true, 0, true},
                                           ActivityCase{"sixtyNew", 60, false, 1, true},
                                           ActivityCase{"sixtyKnown", 60, true, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DiarizerManager, DebugResultsListEverySpeakerAndTheTimings) {
    DiarizerConfig config;
    config.debugMode = true;
    auto manager = initialized(config);
    std::vector<float> elsewhere(256, 0.0f);
    elsewhere[5] = 1;  // where voice A is silent
    // The seeded embedding has its only value at 5, which is sample 99,999, where voice A is 0.
    // The two are at right angles, so the voice opens speaker "1" instead of joining "Me", and the
    // database ends up with two entries.
    Speaker me("Me", "Me", elsewhere, 0, std::nullopt, std::nullopt, true);
    manager->initializeKnownSpeakers({me});
    const auto result = manager->performCompleteDiarization(chunkAudio(runs({{0, 300, 1}}), voiceA));
    ASSERT_TRUE(result.speakerDatabase() && result.timings());
    EXPECT_EQ(result.speakerDatabase()->size(), 2u);
    EXPECT_EQ(result.speakerDatabase()->count("Me"), 1u) << "a seeded speaker that never spoke";
    EXPECT_EQ(result.speakerDatabase()->at("1"), manager->speakerManager().getSpeaker("1")->currentEmbedding);
    const auto& timings = *result.timings();
    EXPECT_DOUBLE_EQ(timings.modelCompilationSeconds(), 0.5);
    // The samples are handed over in memory, so no loading time is counted.
    EXPECT_DOUBLE_EQ(timings.audioLoadingSeconds(), 0.0);
    EXPECT_GT(timings.segmentationSeconds(), 0.0);
    EXPECT_GT(timings.embeddingExtractionSeconds(), 0.0);
    EXPECT_GE(timings.speakerClusteringSeconds(), 0.0);
    EXPECT_LT(timings.postProcessingSeconds(), 0.01);
    EXPECT_FALSE(result.chunkEmbeddings());
}

// Walks through the life of a manager in order: before initialize, after it and after cleanup. The
// speaker seeded before the models arrive is still there at the end, so the database does not
// depend on the models coming or going.
TEST(DiarizerManager, WithoutModelsNothingRunsButSeedingWorks) {
    auto manager = std::make_unique<DiarizerManager>();
    EXPECT_FALSE(manager->isAvailable());
    EXPECT_EQ(manager->segmentationModel(), nullptr);
    const std::vector<float> audio(diarizerManagerChunk, 0.0f);
    int reports = 0;
    // Shared by both entry points and used again after cleanup, so that the two states without
    // models are held to the same error.
    const auto notInitialized = [&](auto&& work) {
        const auto error = thrownBy<DiarizerError>(work);
        EXPECT_EQ(error.errorCase(), DiarizerError::Case::notInitialized);
        EXPECT_STREQ(error.what(), "Diarization system not initialized. Call initialize() first.");
    };
    notInitialized([&] { manager->performCompleteDiarization(audio, 16000, 0, [&](double) { ++reports; }); });
    notInitialized([&] { manager->extractSpeakerEmbedding(audio); });
    manager->initializeKnownSpeakers({Speaker("7", "Ann", std::vector<float>(256, 1.0f))});
    EXPECT_TRUE(manager->speakerManager().hasSpeaker("7"));

    manager->initialize(probes());
    EXPECT_TRUE(manager->isAvailable());
    EXPECT_NE(manager->segmentationModel(), nullptr);
    // A chunk of silence has no speaker to embed and still has to complete normally.
    EXPECT_NO_THROW(manager->performCompleteDiarization(audio));
    manager->cleanup();
    EXPECT_FALSE(manager->isAvailable());
    // A non-null extractor does not mean that the manager can run, since it outlives cleanup;
    // isAvailable() is what tells.
    EXPECT_NE(manager->embeddingExtractor(), nullptr) << "the extractor stays";
    notInitialized([&] { manager->performCompleteDiarization(audio); });
    notInitialized([&] { manager->extractSpeakerEmbedding(audio); });
    EXPECT_TRUE(manager->speakerManager().hasSpeaker("7"));
    EXPECT_EQ(reports, 0);
}

// One rejected setting. The message leaves out the "Processing failed: " prefix, which the test
// adds.
struct ConfigurationCase {
    const char* name;
    float chunkDuration;
    float chunkOverlap;
    int sampleRate;
    std::string message;
};

class BadConfiguration : public ::testing::TestWithParam<ConfigurationCase> {};

// The input is a full chunk of non-zero samples, so the error can only come from the settings. No
// progress report may arrive, which shows that they are checked before the first chunk is worked
// on.
TEST_P(BadConfiguration, IsAClearErrorBeforeAnyChunk) {
    const auto& c = GetParam();
    DiarizerConfig config;
    config.chunkDuration = c.chunkDuration;
    config.chunkOverlap = c.chunkOverlap;
    auto manager = initialized(config);
    int reports = 0;
    const auto error = thrownBy<DiarizerError>([&] {
        manager->performCompleteDiarization(std::vector<float>(diarizerManagerChunk, 0.1f), c.sampleRate, 0, [&](double) { ++reports; });
    });
    EXPECT_EQ(error.errorCase(), DiarizerError::Case::processingFailed);
    EXPECT_EQ(std::string(error.what()), "Processing failed: " + c.message);
    EXPECT_EQ(reports, 0);
}

// NaN compares false with every number, so a test for negative values alone would let it through;
// it needs a check for finiteness.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float diarizerManagerInf = std::numeric_limits<float>::infinity();

// Several rows pin down which check answers. With -3 and -4 the step would be +1 s, yet the
// negative duration is refused. Overlaps of 10 and 9.5 both count as equal to a duration of 10, so
// a difference of half a second is not enough to move on to a next chunk. A duration of 1e30 s is
// finite but gives more samples than any built-in integer can count.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfiguration,
    ::testing::Values(
        ConfigurationCase{"nanDuration", nan, 0, 16000, "chunkDuration must be a finite number of seconds"},
        ConfigurationCase{"infiniteDuration", diarizerManagerInf, 0, 16000, "chunkDuration must be a finite number of seconds"},
        ConfigurationCase{"nanOverlap", 10, nan, 16000, "chunkOverlap must be a finite number of seconds"},
        ConfigurationCase{"negativeDuration", -3, -4, 16000, "chunkDuration must not be negative"},
        ConfigurationCase{"equalOverlap", 10, 10, 16000, "chunkOverlap must differ from chunkDuration"},
        ConfigurationCase{"roundedOverlap", 10, 9.5f, 16000, "chunkOverlap must differ from chunkDuration"},
        ConfigurationCase{"hugeDuration", 1e30f, 0, 16000, "chunkDuration is too large"},
        ConfigurationCase{"zeroRate", 10, 0, 0, "sampleRate must be above 0"},
        ConfigurationCase{"negativeRate", 10, 0, -16000, "sampleRate must be above 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// An overlap of 12 s with chunks of 10 s makes the step -2 s. Unlike a step of zero this is no
// error: no chunk runs, just as for empty audio, and the closing report of 1.0 is the only one.
TEST(DiarizerManager, EmptyInputOrANegativeStepRunsNoChunkAndReportsOnce) {
    DiarizerConfig longOverlap;
    longOverlap.chunkOverlap = 12;
    for (const auto& [config, samples] :
         {std::pair{DiarizerConfig{}, 0}, std::pair{longOverlap, diarizerManagerChunk}}) {
        auto manager = initialized(config);
        std::vector<double> progress;
        const auto result = manager->performCompleteDiarization(std::vector<float>(samples, 1.0f), 16000, 0,
                                                               [&](double fraction) { progress.push_back(fraction); });
        EXPECT_TRUE(result.segments().empty());
        EXPECT_EQ(progress, (std::vector<double>{1.0}));
    }
}

// The first call opens speaker "1" with working models. The second initialize swaps in a
// segmentation model without the expected output, and the failed call then has to leave that
// speaker in place and report no progress, as its first chunk never finished.
TEST(DiarizerManager, BrokenSegmentationEndsTheCallAndKeepsEarlierSpeakers) {
    auto manager = initialized();
    manager->performCompleteDiarization(chunkAudio(runs({{0, 300, 1}}), voiceA));
    manager->initialize(probes("segmentation_missing"));
    EXPECT_EQ(manager->speakerManager().speakerCount(), 1u) << "swapping models keeps the database";
    std::vector<double> progress;
    const auto error = thrownBy<DiarizerError>([&] {
        manager->performCompleteDiarization(std::vector<float>(diarizerManagerChunk, 0.1f), 16000, 0,
                                           [&](double fraction) { progress.push_back(fraction); });
    });
    EXPECT_STREQ(error.what(), "Processing failed: Missing segments output from segmentation model");
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(manager->speakerManager().speakerCount(), 1u);
    // Without a declared "segments" output the frame count is unknown.
    const auto unknown = thrownBy<DiarizerError>([&] { manager->extractSpeakerEmbedding(std::vector<float>(100, 1)); });
    EXPECT_STREQ(unknown.what(),
                 "Processing failed: Cannot determine segmentation frame count from model output shape");
}

// A single embedding takes a mask of ones over all frames and fills the chunk by repeating the
// input, where diarization pads with zeros. The ramp holds i + 1 at sample i, so sample 49,999 is
// 50,000 and sample 50,000 wraps round to 1.
TEST(DiarizerManager, OneEmbeddingOverEveryFrameOfRepeatedInput) {
    auto manager = initialized();
    std::vector<float> ramp(50000);
    for (int i = 0; i < 50000; ++i) ramp[i] = static_cast<float>(i + 1);
    const auto embedding = manager->extractSpeakerEmbedding(ramp);
    ASSERT_EQ(embedding.size(), 256u);
    EXPECT_FLOAT_EQ(embedding[1], 50000.0f);  // position 49,999
    EXPECT_FLOAT_EQ(embedding[2], 1.0f);      // position 50,000: the input again
    for (int k = 8; k < 16; ++k) EXPECT_FLOAT_EQ(embedding[k], 1.0f) << "mask of ones at " << k;
    EXPECT_TRUE(manager->validateEmbedding(embedding));
    EXPECT_FALSE(manager->validateEmbedding(std::vector<float>(256, 0.0f)));
    EXPECT_FALSE(manager->validateAudio(std::vector<float>(100, 0.0f)).isValid);
}

// --- The frame arithmetic of one chunk, with scores that are not 0 or 1.

std::vector<std::vector<float>> repeatedFrames(int count, std::vector<float> values) {
    return std::vector<std::vector<float>>(count, values);
}

// Constant scores for two local speakers; active says whether the first of them should get a
// segment.
struct RuleCase {
    const char* name;
    float own;
    float other;
    bool active;
};

class ActivityRule : public ::testing::TestWithParam<RuleCase> {};

// Both limits are strict. A score of 0.2 is too low alone but enough beside a speaker at 0.5,
// while 0.3 alone, 0.15 beside 0.5, and 0.16 beside exactly 0.3 all fail.
TEST_P(ActivityRule, AnotherSpeakerAboveThirtyPercentLowersTheThresholdToFifteen) {
    const auto& c = GetParam();
    const auto diarizerManagerFrames = repeatedFrames(100, {c.own, c.other, 0});
    // Only the first speaker has an embedding and an id, so the second can lower the threshold but
    // never yields a segment. The activities of 100 pass the minimum of 10, and 100 frames last
    // 1.6875 s, above the 1 s minimum, which leaves the scores to decide.
    const auto segments = detail::timedSegments(diarizerManagerFrames, {0, 0.0619375, step}, {std::vector<float>(256, 1.0f)},
                                                {"1", "", ""}, {100, 100, 0}, 10, 1.0f);
    EXPECT_EQ(segments.size(), c.active ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, ActivityRule,
                         ::testing::Values(RuleCase{"aloneAbove", 0.31f, 0, true},
                                           RuleCase{"aloneAtThreshold", 0.3f, 0, false},
                                           RuleCase{"aloneLow", 0.2f, 0, false},
                                           RuleCase{"lowWithOther", 0.2f, 0.5f, true},
                                           RuleCase{"atLoweredThreshold", 0.15f, 0.5f, false},
                                           RuleCase{"justAboveLowered", 0.16f, 0.31f, true},
                                           RuleCase{"otherAtThreshold", 0.16f, 0.3f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// 59 frames last 0.995625 s and 60 last 1.0125 s, on either side of the 1 s minimum. The run
// starts at frame 10 of a chunk at 5 s, so its start is 5 + 10 x 0.016875 = 5.16875 s.
TEST(ChunkSegments, FiftyNineFramesAreTooShortAndSixtyAreNot) {
    for (const int count : {59, 60}) {
        std::vector<std::vector<float>> diarizerManagerFrames(200, std::vector<float>{0, 0, 0});
        for (int f = 10; f < 10 + count; ++f) diarizerManagerFrames[f][0] = 1;
        const auto segments = detail::timedSegments(diarizerManagerFrames, {5, 0.0619375, step}, {std::vector<float>(256, 1.0f)},
                                                    {"1"}, {static_cast<float>(count), 0, 0}, 10, 1.0f);
        ASSERT_EQ(segments.size(), count == 60 ? 1u : 0u) << count;
        if (count == 60) {
            EXPECT_FLOAT_EQ(segments[0].startTimeSeconds(), static_cast<float>(5 + 10 * step));
            EXPECT_FLOAT_EQ(segments[0].durationSeconds(), 1.0125f);
        }
    }
}

TEST(ChunkSegments, QualityIsActivityPerFrameTimesTheCappedNorm) {
    // Two runs of 100 frames: an activity of 200 over 100 frames scores above 1.
    std::vector<std::vector<float>> diarizerManagerFrames(400, std::vector<float>{0, 0, 0});
    for (int f = 0; f < 100; ++f) diarizerManagerFrames[f][0] = 1;
    for (int f = 200; f < 300; ++f) diarizerManagerFrames[f][0] = 1;
    struct Case {
        float value;  // every embedding value; the norm is 16 x value
        float quality;
    };
    // The activity of 200 is the speaker's total, but it is divided by the 100 frames of each
    // segment, giving 2. The norm counts as a tenth of itself, at most 1: a norm of 5 gives 2 x
    // 0.5 = 1, and a norm of 20 is capped, giving 2 x 1 = 2.
    for (const auto& c : {Case{5.0f / 16, 1.0f}, Case{20.0f / 16, 2.0f}}) {
        const auto segments = detail::timedSegments(diarizerManagerFrames, {0, 0.0619375, step}, {std::vector<float>(256, c.value)},
                                                    {"1"}, {200, 0, 0}, 10, 1.0f);
        ASSERT_EQ(segments.size(), 2u);
        EXPECT_FLOAT_EQ(segments[0].qualityScore(), c.quality);
        EXPECT_FLOAT_EQ(segments[1].qualityScore(), c.quality);
    }
}

// Speakers 1 and 2 both start at frame 0, so sorting by start alone does not settle their order. A
// sort that fails to keep ties in place could swap "b" and "c". Speaker 0 starts at frame 100 and
// comes last despite its lower index.
TEST(ChunkSegments, EqualStartsKeepLocalSpeakerOrder) {
    std::vector<std::vector<float>> diarizerManagerFrames(300, std::vector<float>{0, 0, 0});
    for (int f = 0; f < 100; ++f) diarizerManagerFrames[f] = {0, 1, 1};  // speakers 1 and 2 together
    for (int f = 100; f < 200; ++f) diarizerManagerFrames[f] = {1, 0, 1};
    const std::vector<std::vector<float>> embeddings(3, std::vector<float>(256, 1.0f));
    const auto segments =
        detail::timedSegments(diarizerManagerFrames, {0, 0.0619375, step}, embeddings, {"a", "b", "c"}, {100, 100, 200}, 10, 1.0f);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].speakerId(), "b");
    EXPECT_EQ(segments[1].speakerId(), "c");
    EXPECT_EQ(segments[2].speakerId(), "a");
    EXPECT_FLOAT_EQ(segments[1].endTimeSeconds(), static_cast<float>(200 * step));
}

TEST(ChunkSegments, MasksDropOverlapAndActivitiesCountIt) {
    // The second frame sums to 2 and is dropped from all masks; the third has three speakers at
    // 0.5, sums to 1.5 and is kept. Activities add up each column with nothing dropped, so speaker
    // 0 gets 1 + 1 + 0.5 = 2.5.
    const std::vector<std::vector<float>> diarizerManagerFrames{{1, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}};
    const auto masks = detail::overlapFreeMasks(diarizerManagerFrames);
    ASSERT_EQ(masks.size(), 3u);
    EXPECT_EQ(masks[0], (std::vector<float>{1, 0, 0.5f, 0}));
    EXPECT_EQ(masks[1], (std::vector<float>{0, 0, 0.5f, 0}));
    EXPECT_EQ(masks[2], (std::vector<float>{0, 0, 0.5f, 1}));
    EXPECT_EQ(detail::speakerActivities(diarizerManagerFrames), (std::vector<float>{2.5f, 1.5f, 1.5f}));
    EXPECT_TRUE(detail::overlapFreeMasks({}).empty());
    // Short rows read as silent instead of past their end.
    EXPECT_EQ(detail::speakerActivities({{1, 1, 1}, {1}}), (std::vector<float>{2, 1, 1}));
}

}  // namespace
