/*
 * Runs the diarizer on synthesised tones and on silence, and compares whole-file processing,
 * streaming, single steps and segment extraction with each other and with frame counts worked out
 * by hand. Samples become mel chunks, the model turns a chunk into rows of speaker probabilities,
 * and segments() turns rows into timed runs. Tones and loaded models are shared between tests
 * through function statics. A stream is fed by appendAudio(), drained by processBufferedAudio(),
 * closed by finishStream() and opened again by reset().
 */
#include "aurivox/diarizer/nemotron3/Nemotron3Diarizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "aurivox/diarizer/nemotron3/Nemotron3Error.h"
#include "aurivox/diarizer/nemotron3/Nemotron3FeatureLoader.h"
#include "aurivox/diarizer/nemotron3/Nemotron3StreamingFrontend.h"
#include "aurivox/diarizer/nemotron3/Nemotron3TestModels.h"
#include "aurivox/shared/download/LogCapture.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::AudioTools::decodeFirstChannel;
using mirelo::testing::AudioTools::synth;
using testing::LogCapture;
using testing::Nemotron3TestModels;
using testing::occurrences;

constexpr int Nemotron3DiarizerN = Nemotron3Config::numSpeakers;

// sox tones, once per test program: 1 s at 200 Hz (speaker slot 0), 1 s at 570 Hz (slot 1),
// 0.5 s of silence, then 0.61 s at 1400 Hz (slot 3).
const std::vector<float>& tones() {
    // A function static is initialised on the first call, so the synthesis runs once and later
    // callers share the same samples.
    static const std::vector<float> samples = [] {
        mirelo::testing::TempDir temp;
        std::vector<float> all;
        const std::vector<std::pair<double, std::string>> parts{
            {1.0, "sine 200 vol 0.5"}, {1.0, "sine 570 vol 0.5"}, {0.5, "sine 300 vol 0"}, {0.61, "sine 1400 vol 0.5"}};
        int index = 0;
        for (const auto& [seconds, effect] : parts) {
            // The running index gives the parts separate files, which are then joined in the order
            // of the table.
            const fs::path file = temp / ("tone" + std::to_string(index++) + ".wav");
            synth(file, 16000, 1, seconds, effect);
            const auto part = decodeFirstChannel(file, 16000);
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }();
    return samples;
}

// Loaded models per configuration file, shared by the tests (one diarizer drives them at a time).
const Nemotron3Models& models(const Nemotron3Config& config) {
    // Declared before the map, so it is destroyed after it: the directory object outlives the
    // models loaded from it.
    static mirelo::testing::TempDir temp;
    static std::map<std::string, std::unique_ptr<Nemotron3Models>> loaded;
    // The key is the file name alone. Two configurations that name the same file share the models
    // loaded for the first of them, even if their sizes differ.
    auto& slot = loaded[config.modelFileName];
    // The map holds pointers, so references returned earlier stay valid when further models are
    // added.
    if (!slot) slot = std::make_unique<Nemotron3Models>(Nemotron3TestModels::load(temp / config.modelFileName, config));
    return *slot;
}

Nemotron3Diarizer diarizer(const Nemotron3Config& config = Nemotron3Config::fast) {
    return Nemotron3Diarizer(config, models(config));
}

// Joins the rows of several results and checks that the size of each fits its frame count. The
// frame total is added to the caller's counter, not reset, so one counter can run through a whole
// stream.
std::vector<float> concatenated(const std::vector<Nemotron3ChunkResult>& results, int& frames) {
    std::vector<float> all;
    for (const auto& r : results) {
        EXPECT_EQ(r.numSpeakers, Nemotron3DiarizerN);
        EXPECT_EQ(r.probabilities.size(), static_cast<size_t>(r.frameCount) * Nemotron3DiarizerN);
        all.insert(all.end(), r.probabilities.begin(), r.probabilities.end());
        frames += r.frameCount;
    }
    return all;
}

TEST(Nemotron3DiarizerTest, WholeFileGivesOneRowPerMelFrame) {
    auto d = diarizer();
    const std::vector<float> second(16000, 0.0f);
    const auto [probabilities, rows] = d.processComplete(second);
    // 16000 samples give (16000 + 112) / 160 + 1 = 101 frames in integer division. A chunk core
    // covers 72 of them, so a second chunk is needed for the other 29.
    EXPECT_EQ(rows, 101);
    EXPECT_EQ(probabilities.size(), 101u * Nemotron3DiarizerN);
    EXPECT_EQ(d.lastProfile().chunkCount, 2);
    EXPECT_GE(d.lastProfile().totalSeconds, d.lastProfile().inferenceSeconds);

    // End of a file of 154 frames: 72 + 88 + 16 rows, cut to 154.
    const auto [tail, tailRows] = d.processComplete(std::vector<float>(tones().begin(), tones().begin() + 24368));
    EXPECT_EQ(tailRows, 154);
    EXPECT_EQ(tail.size(), 154u * Nemotron3DiarizerN);
    EXPECT_EQ(d.lastProfile().chunkCount, 3);
    EXPECT_EQ(d.lastProfile().skippedChunks, 0);
}

// An absent mask and an empty mask differ. Without a mask the single padded chunk goes through the
// model; an empty mask marks nothing as speech, so the same chunk is counted as skipped. Both give
// zero rows.
TEST(Nemotron3DiarizerTest, EmptyInputRunsOnePaddedChunkUnlessMasked) {
    auto d = diarizer();
    const auto [none, rows] = d.processComplete({});
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(d.lastProfile().chunkCount, 1);
    const auto [masked, maskedRows] = d.processComplete({}, std::vector<bool>{});
    EXPECT_EQ(maskedRows, 0);
    EXPECT_TRUE(masked.empty());
    EXPECT_EQ(d.lastProfile().chunkCount, 0);
    EXPECT_EQ(d.lastProfile().skippedChunks, 1);
}

// The cores cover frames 0 to 71, 72 to 143 and 144 to 200, and the mask marks 100 to 110, so the
// second chunk alone runs. Frames 100 to 103 also lie in the right context of the first chunk,
// which is skipped all the same. Skipped chunks still contribute rows of zeros, which keeps the
// row count at 201.
TEST(Nemotron3DiarizerTest, MaskSkipsChunksWithoutSpeechInTheirCore) {
    auto d = diarizer();
    const std::vector<float> audio(tones().begin(), tones().begin() + 32000);  // 201 frames
    std::vector<bool> mask(111, false);  // shorter than the audio: the rest counts as silence
    std::fill(mask.begin() + 100, mask.end(), true);
    const auto [probabilities, rows] = d.processComplete(audio, mask);
    ASSERT_EQ(rows, 201);
    EXPECT_EQ(d.lastProfile().chunkCount, 1);
    EXPECT_EQ(d.lastProfile().skippedChunks, 2);
    // Rows are stored one frame after another, so frame f starts at f times the number of
    // speakers.
    const auto row = [&](int frame) {
        return std::vector<float>(probabilities.begin() + frame * Nemotron3DiarizerN, probabilities.begin() + (frame + 1) * Nemotron3DiarizerN);
    };
    // These are the outer frames of the two skipped cores, where a shift by one row would show up.
    for (int frame : {0, 71, 144, 200}) EXPECT_EQ(row(frame), std::vector<float>(Nemotron3DiarizerN, 0.0f)) << frame;
    // The chunk that ran: 200 Hz (slot 0) until 1 s, 570 Hz (slot 1) after.
    for (int frame : {72, 95}) EXPECT_GT(row(frame)[0], 0.9f) << frame;
    for (int frame : {72, 95}) EXPECT_LT(row(frame)[1], 0.1f) << frame;
    for (int frame : {105, 143}) EXPECT_GT(row(frame)[1], 0.9f) << frame;
    for (int frame : {105, 143}) EXPECT_LT(row(frame)[0], 0.1f) << frame;
}

TEST(Nemotron3DiarizerTest, TonesBecomeSegmentsOfTheirSlots) {
    auto d = diarizer();
    const auto [probabilities, rows] = d.processComplete(tones());
    // Rows are 0.01 s apart, and runs shorter than 0.1 s are dropped. The last expected end, 3.11
    // s, is the sum of the four parts: 1 + 1 + 0.5 + 0.61.
    const auto segments = Nemotron3Diarizer::segments(probabilities, rows, Nemotron3DiarizerN, 0.5f, 0.01f, 0.1f);
    ASSERT_EQ(segments.size(), 3u);
    const std::vector<std::pair<int, std::pair<float, float>>> expected{{0, {0.0f, 1.0f}}, {1, {1.0f, 2.0f}},
                                                                       {3, {2.5f, 3.11f}}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(segments[i].speakerIndex, expected[i].first);
        EXPECT_NEAR(segments[i].startSeconds, expected[i].second.first, 0.06) << i;
        EXPECT_NEAR(segments[i].endSeconds, expected[i].second.second, 0.06) << i;
    }
}

struct StreamCase {
    const char* name;
    // A function and not a value, so the configuration is built when the test runs and not while
    // the suite is being registered.
    Nemotron3Config (*config)();
};

class Nemotron3Streaming : public ::testing::TestWithParam<StreamCase> {};

// The rows must not depend on how the audio is cut. The whole-file result is the reference, and
// the same diarizer then receives the same samples in uneven pieces and is drained after each one.
TEST_P(Nemotron3Streaming, AudioSplitAnywhereGivesTheWholeFileRows) {
    const auto config = GetParam().config();
    auto d = diarizer(config);
    const auto [whole, wholeRows] = d.processComplete(tones());

    d.reset();
    // Pieces below, at and above the 160-sample frame step, down to a single sample. They add up
    // to 33700 samples, fewer than the tones hold, so the loop below goes round the list again.
    const std::vector<size_t> pieces{1, 159, 160, 255, 4000, 777, 16000, 3, 12345};
    std::vector<float> streamed;
    int frames = 0;
    size_t at = 0, piece = 0;
    while (at < tones().size()) {
        const size_t count = std::min(pieces[piece++ % pieces.size()], tones().size() - at);
        d.appendAudio(std::span<const float>(tones().data() + at, count));
        at += count;
        const auto part = concatenated(d.processBufferedAudio(), frames);
        streamed.insert(streamed.end(), part.begin(), part.end());
    }
    // The stream holds back frames that still wait for right context or for samples after them;
    // finishing releases these, and without them the counts below would fall short.
    const auto last = concatenated(d.finishStream(), frames);
    streamed.insert(streamed.end(), last.begin(), last.end());

    EXPECT_EQ(frames, wholeRows);
    EXPECT_EQ(d.streamedFrameCount(), wholeRows);
    ASSERT_EQ(streamed.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_NEAR(streamed[i], whole[i], 2e-3) << i;
    // The first finish has emitted the rest, so a repeated call must not emit rows again.
    EXPECT_TRUE(d.finishStream().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, Nemotron3Streaming,
    ::testing::Values(StreamCase{"fast", [] { return Nemotron3Config::fast; }},
                      StreamCase{"fast_split", [] { return Nemotron3TestModels::fastSplit(); }},
                      StreamCase{"tiny", [] { return Nemotron3TestModels::tiny(); }},
                      StreamCase{"tiny_split", [] { return Nemotron3TestModels::tiny(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Nemotron3DiarizerTest, SplitAndMonolithicGraphsDiarizeAlike) {
    auto monolithic = diarizer();
    auto split = diarizer(Nemotron3TestModels::fastSplit());
    const auto [a, rowsA] = monolithic.processComplete(tones());
    const auto [b, rowsB] = split.processComplete(tones());
    ASSERT_EQ(rowsA, rowsB);
    for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 2e-3) << i;
}

// A chunk needs (9 + 4) x 8 = 104 mel frames. The first frame needs 256 samples and each further
// one 160, so 16000 samples give 99 frames, 16640 give 103, and 16800 are enough for 104.
TEST(Nemotron3DiarizerTest, StreamingChunkWaitsForItsRightContext) {
    auto d = diarizer();
    const std::vector<float> audio(16800, 0.0f);
    d.appendAudio(std::span<const float>(audio.data(), 16000));
    EXPECT_TRUE(d.processBufferedAudio().empty());
    d.appendAudio(std::span<const float>(audio.data(), 640));
    EXPECT_TRUE(d.processBufferedAudio().empty());
    d.appendAudio(std::span<const float>(audio.data(), 160));
    const auto results = d.processBufferedAudio();
    ASSERT_EQ(results.size(), 1u);
    // The 72 core frames come out; the 32 frames of right context are left for the next chunk.
    EXPECT_EQ(results[0].frameCount, 72);
    EXPECT_EQ(d.streamedFrameCount(), 72);
}

TEST(Nemotron3FrontendTest, ComputesOnlyFramesWhoseSpanHasArrived) {
    Nemotron3StreamingFrontend frontend(Nemotron3Config::fast);
    // Pairs of samples received so far and frames computed by then. 255 samples are one short of
    // the first frame, and 256 complete it.
    const std::vector<std::pair<size_t, long long>> steps{{100, 0}, {255, 0}, {256, 1}, {16000, 99}, {16640, 103},
                                                         {16800, 104}};
    size_t received = 0;
    for (const auto& [total, frames] : steps) {
        // The totals are cumulative, so only the difference to the previous step is appended.
        frontend.append(tones().data() + received, total - received);
        received = total;
        const auto chunk = frontend.nextChunk(false);
        EXPECT_EQ(frontend.melFramesComputed, frames) << total;
        EXPECT_EQ(chunk.has_value(), total == 16800) << total;
        // One sample of history beyond the next frame's span, at most.
        EXPECT_LE(frontend.audio.size(), 513u) << total;
    }
    // Only the next chunk's frames are kept (no left context in this preset).
    EXPECT_EQ(frontend.melCacheStart, 72);
    // Frames 72 to 103 stay because they start the next core: 32 frames of 128 values.
    EXPECT_EQ(frontend.melCache.size(), (104u - 72u) * 128u);
    // The final flush counts the centred frames of the whole stream.
    while (frontend.nextChunk(true)) {
    }
    // The running count stood at 104. Flushing gives (16800 + 112) / 160 + 1 = 106, as the last
    // two frames reach past the samples received.
    EXPECT_EQ(frontend.melFramesComputed, (16800 + 112) / 160 + 1);
}

// Feeds the audio in pieces of 333 samples and expects the chunks that the loader cuts from a
// spectrogram of the whole signal, with the same offsets and nearly the same values. The last
// piece holds just 9 samples, since 27 x 333 = 8991.
TEST(Nemotron3FrontendTest, StreamedChunksEqualTheWholeFileChunks) {
    const auto config = Nemotron3TestModels::tiny();  // with left context
    const std::vector<float> audio(tones().begin(), tones().begin() + 9000);
    // These settings have to agree with those the streaming frontend computes with, or the values
    // compared below would differ for reasons other than the cutting.
    AudioMelSpectrogram whole(16000, 128, 512, 160, 400, 0.97f, 1, 5.9604645e-8f,
                              AudioMelSpectrogram::LogFloorMode::additive, false);
    auto mel = whole.computeFlatTransposed(audio, 0, AudioMelSpectrogram::PaddingMode::center, std::nullopt);
    Nemotron3FeatureLoader loader(config, mel.mel, mel.melLength, mel.numFrames);

    Nemotron3StreamingFrontend frontend(config);
    std::vector<Nemotron3MelChunk> streamed;
    for (size_t at = 0; at < audio.size(); at += 333) {
        frontend.append(audio.data() + at, std::min<size_t>(333, audio.size() - at));
        while (auto chunk = frontend.nextChunk(false)) streamed.push_back(*chunk);
    }
    while (auto chunk = frontend.nextChunk(true)) streamed.push_back(*chunk);

    size_t index = 0;
    while (auto expected = loader.next()) {
        ASSERT_LT(index, streamed.size());
        // The index is advanced here, so the failure messages below count chunks from 1.
        const auto& chunk = streamed[index++];
        EXPECT_EQ(chunk.chunkMelLength, expected->chunkMelLength) << index;
        EXPECT_EQ(chunk.leftOffsetMel, expected->leftOffsetMel) << index;
        EXPECT_EQ(chunk.rightOffsetMel, expected->rightOffsetMel) << index;
        ASSERT_EQ(chunk.chunk.size(), expected->chunk.size());
        // The tolerance is 1e-4 for values up to 1 in size and grows with larger ones: for -16 it
        // is 1.6e-3.
        for (size_t i = 0; i < chunk.chunk.size(); ++i)
            ASSERT_NEAR(chunk.chunk[i], expected->chunk[i], 1e-4f * std::max(1.0f, std::fabs(expected->chunk[i])))
                << index << ":" << i;
    }
    // Catches surplus streamed chunks, which the loop over the expected ones would not notice.
    EXPECT_EQ(index, streamed.size());
}

TEST(Nemotron3DiarizerTest, FinishEmitsEveryComputedFrameOnceAndRefusesLaterAudio) {
    auto d = diarizer();
    d.appendAudio(std::span<const float>(tones().data(), 20000));
    int frames = 0;
    // The joined rows are dropped here; the call is made for its checks and for the frame counter.
    concatenated(d.processBufferedAudio(), frames);
    concatenated(d.finishStream(), frames);
    EXPECT_EQ(frames, (20000 + 112) / 160 + 1);
    EXPECT_EQ(d.streamedFrameCount(), frames);
    EXPECT_TRUE(d.finishStream().empty());

    LogCapture log;
    d.appendAudio(std::span<const float>(tones().data(), 20000));
    d.appendAudio(std::span<const float>(tones().data(), 20000));
    EXPECT_TRUE(d.processBufferedAudio().empty());
    EXPECT_TRUE(d.finishStream().empty());
    // Two late appends give one warning, so a caller that keeps sending audio does not fill the
    // log.
    EXPECT_EQ(occurrences(log.release(), "[WARN] [Aurivox.Nemotron3Diarizer] Audio appended after finishStream() is ignored until reset()"), 1);

    // After a reset the same object accepts audio again, counts from zero and needs the full 104
    // frames for its first chunk.
    d.reset();
    EXPECT_EQ(d.streamedFrameCount(), 0);
    d.appendAudio(std::span<const float>(tones().data(), 16800));
    EXPECT_EQ(d.processBufferedAudio().size(), 1u);
}

// The arguments after the samples are the valid mel frames and the left and right context among
// them. The first call returns 104 - 0 - 32 = 72 rows. With 10 valid frames the count is rounded
// up to two encoder frames, so 16 rows come back and the caller has to cut them to 10.
TEST(Nemotron3DiarizerTest, StepRunsOneCallerCutChunk) {
    auto d = diarizer();
    std::vector<float> chunk(104 * 128, -16.0f);
    const auto first = d.step(chunk, 104, 0, 32);
    EXPECT_EQ(first.frameCount, 72);
    const auto partial = d.step(chunk, 10, 0, 0);
    EXPECT_EQ(partial.frameCount, 16);
    const auto empty = d.step(chunk, 0, 0, 0);
    EXPECT_EQ(empty.frameCount, 0);
}

// A configuration object accepts such sizes, so the check happens when a diarizer is constructed.
// Copies of the preset are changed here, and the loaded models stay as they are.
TEST(Nemotron3DiarizerTest, RefusesSizesTheChunkWalkCannotRunWith) {
    const auto& loaded = models(Nemotron3Config::fast);
    auto noCore = Nemotron3Config::fast;
    noCore.chunkLen = 0;
    EXPECT_EQ(mirelo::testing::thrownBy<Nemotron3Error>([&] { (void)Nemotron3Diarizer(noCore, loaded); }).message(),
              "chunkLen is 0; a chunk needs at least one core frame");
    auto negative = Nemotron3Config::fast;
    negative.spkcacheUpdatePeriod = -1;
    EXPECT_EQ(mirelo::testing::thrownBy<Nemotron3Error>([&] { (void)Nemotron3Diarizer(negative, loaded); }).message(),
              "spkcacheUpdatePeriod is -1; sizes cannot be negative");
}

// Segments --------------------------------------------------------------------------------------

struct SegmentCase {
    const char* name;
    int frames;
    int speakers;
    // One row per frame with one value per speaker, so the size is frames times speakers.
    std::vector<float> probabilities;
    float threshold;
    float minDuration;
    std::vector<Nemotron3Segment> expected;
};

class Nemotron3Segments : public ::testing::TestWithParam<SegmentCase> {};

// A value has to be above the threshold, not equal to it, to count. A run ends at the start of the
// first frame after it: frames 1 to 3 at 0.01 s give 0.01 to 0.04. Segments are sorted by start
// time, and equal starts keep the order of the speakers.
TEST_P(Nemotron3Segments, RunsAboveTheThreshold) {
    const auto& c = GetParam();
    const auto found =
        Nemotron3Diarizer::segments(c.probabilities, c.frames, c.speakers, c.threshold, 0.01f, c.minDuration);
    ASSERT_EQ(found.size(), c.expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].speakerIndex, c.expected[i].speakerIndex) << i;
        EXPECT_NEAR(found[i].startSeconds, c.expected[i].startSeconds, 1e-6) << i;
        EXPECT_NEAR(found[i].endSeconds, c.expected[i].endSeconds, 1e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Nemotron3Segments,
    ::testing::Values(
        SegmentCase{"threshold_exactly_met", 3, 1, {0.5f, 0.5f, 0.5f}, 0.5f, 0.0f, {}},
        SegmentCase{"run_to_the_end", 4, 1, {0.1f, 0.6f, 0.7f, 0.9f}, 0.5f, 0.0f, {{0, 0.01f, 0.04f}}},
        SegmentCase{"minimum_zero_keeps_one_frame", 3, 1, {0.0f, 0.9f, 0.0f}, 0.5f, 0.0f, {{0, 0.01f, 0.02f}}},
        SegmentCase{"short_runs_dropped", 5, 1, {0.9f, 0.0f, 0.9f, 0.9f, 0.9f}, 0.5f, 0.025f, {{0, 0.02f, 0.05f}}},
        SegmentCase{"ordered_by_start_then_speaker",
                    3,
                    2,
                    {0.0f, 0.9f, 0.9f, 0.9f, 0.9f, 0.0f},
                    0.5f,
                    0.0f,
                    {{1, 0.0f, 0.02f}, {0, 0.01f, 0.03f}}},
        SegmentCase{"same_start_keeps_speaker_order", 2, 2, {0.9f, 0.9f, 0.0f, 0.9f}, 0.5f, 0.0f,
                    {{0, 0.0f, 0.01f}, {1, 0.0f, 0.02f}}},
        SegmentCase{"no_frames", 0, 8, {}, 0.5f, 0.0f, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aurivox
