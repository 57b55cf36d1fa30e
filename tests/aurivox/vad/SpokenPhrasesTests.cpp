// The detectors on real speech: espeak-ng phrases between sox silences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <span>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/vad/VadManager.h"
#include "aurivox/vad/VadPrinters.h"
#include "aurivox/vad/VadTestModels.h"
#include "aurivox/vad/fsmn/FsmnVadManager.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace aurivox;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

namespace fs = std::filesystem;

// Applied to each edge of a phrase separately, so a segment may be up to 0.6 s longer or shorter
// than its phrase.
constexpr double tolerance = 0.3;  // seconds

// Times in seconds from the start of the padded file; the end is just after the last audible
// sample.
struct Phrase {
    double start;
    double end;
};

// Speaks the phrases once for the whole suite and keeps the file, its samples and the measured
// phrases in static members. The tests only read them, so they can run in any order. The reference
// times come from the signal itself, not from the detectors under test.
class SpokenPhrases : public ::testing::Test {
protected:
    // Each step needs the one before it: the directory holds both files, the padded file gives the
    // samples, and the phrases are measured in those samples.
    static void SetUpTestSuite() {
        dir = std::make_unique<mirelo::testing::TempDir>();
        const fs::path spoken = *dir / "spoken.wav";
        // The pauses of 1.5 s are longer than the 0.6 s that findPhrases bridges and the 0.75 s of
        // silence that ends a segment by default, so three phrases should give three segments.
        AudioTools::speakWithPauses(spoken,
                                    {"The quarterly report is finished and ready for review today",
                                     "Please send the new numbers to the whole team before lunch",
                                     "We will meet again on Thursday afternoon"},
                                    1.5);
        // A second of silence before the first phrase and after the last.
        file = *dir / "phrases.wav";
        // The paths are quoted because they become part of one command string.
        AudioTools::run("sox " + AudioTools::quoted(spoken) + " " + AudioTools::quoted(file) + " pad 1 1");
        // The samples must be at 16 kHz, as findPhrases turns positions into seconds with that
        // rate.
        samples = AudioConverter().resampleAudioFile(platform::foundation::Url::fileURL(file));
        phrases = findPhrases(samples);
    }

    static void TearDownTestSuite() {
        // Static members outlive the suite, so they are emptied here by hand.
        phrases.clear();
        samples.clear();
        dir.reset();
    }

    // Where the voice is: samples above a faint level, with gaps shorter than 0.6 s bridged
    // (the pauses between words).
    static std::vector<Phrase> findPhrases(const std::vector<float>& audio) {
        std::vector<Phrase> found;
        // 9,600 samples. Audible samples exactly that far apart still belong to one phrase; at
        // 9,601 a new one begins.
        const double gap = 0.6 * 16000;
        long last = -1;
        for (std::size_t i = 0; i < audio.size(); ++i) {
            // The absolute value counts both halves of the wave; samples near a zero crossing are
            // skipped too, and bridging the gaps makes that harmless.
            if (std::abs(audio[i]) < 0.002f) continue;
            const auto at = static_cast<long>(i);
            // A negative last means nothing has been heard yet, so the first audible sample always
            // opens a phrase and back() on the next line has an element. The new phrase is empty
            // until that line sets its end.
            if (last < 0 || at - last > gap) found.push_back({at / 16000.0, at / 16000.0});
            found.back().end = (at + 1) / 16000.0;
            last = at;
        }
        return found;
    }

    // The start and end functions return seconds, which lets one check serve both detectors
    // although one of them reports milliseconds. A failed ASSERT leaves only this function; the
    // calling test goes on.
    template <typename Segments, typename Start, typename End>
    static void expectNearThePhrases(const Segments& segments, Start start, End end) {
        // Checked first, so that badly made audio is not mistaken for a detector finding the wrong
        // number of segments.
        ASSERT_EQ(phrases.size(), 3u) << "the fixture's phrases";
        ASSERT_EQ(segments.size(), phrases.size());
        for (std::size_t k = 0; k < segments.size(); ++k) {
            EXPECT_NEAR(start(segments[k]), phrases[k].start, tolerance) << "phrase " << k;
            EXPECT_NEAR(end(segments[k]), phrases[k].end, tolerance) << "phrase " << k;
        }
    }

    static inline std::unique_ptr<mirelo::testing::TempDir> dir;
    static inline fs::path file;
    static inline std::vector<float> samples;
    static inline std::vector<Phrase> phrases;
};

TEST_F(SpokenPhrases, SileroSegmentsLieWithinAFewTenthsOfTheSpeech) {
    VadManager manager(VadConfig::defaultConfig(), aurivox::testing::vadModel("silero"));
    const auto segments = manager.segmentSpeech(samples, VadSegmentationConfig());
    expectNearThePhrases(
        segments, [](const VadSegment& s) { return s.startTime; }, [](const VadSegment& s) { return s.endTime; });
    // The file gives the same probabilities as its samples.
    const auto fromFile = manager.process(platform::foundation::Url::fileURL(file));
    const auto fromSamples = manager.processAudioSamples(samples);
    ASSERT_EQ(fromFile.size(), fromSamples.size());
    // Compared exactly, without a tolerance: reading the file inside the manager must produce the
    // very samples the fixture has.
    for (std::size_t k = 0; k < fromFile.size(); ++k) EXPECT_EQ(fromFile[k].probability, fromSamples[k].probability);
}

TEST_F(SpokenPhrases, StreamingEventsAgreeWithTheSegments) {
    VadManager manager(VadConfig::defaultConfig(), aurivox::testing::vadModel("silero"));
    const VadSegmentationConfig config;
    const auto segments = manager.segmentSpeech(samples, config);
    VadStreamState state = VadManager::makeStreamState();
    std::vector<VadStreamEvent> events;
    for (std::size_t start = 0; start < samples.size(); start += VadManager::chunkSize) {
        // The last chunk is usually shorter. Without the minimum, subspan would reach past the end
        // of the samples.
        const std::size_t length = std::min<std::size_t>(VadManager::chunkSize, samples.size() - start);
        const auto result = manager.processStreamingChunk(std::span<const float>(samples).subspan(start, length), state,
                                                          config, true, 3);
        if (result.event) events.push_back(*result.event);
        // The returned state carries the model's memory and the sample count to the next chunk;
        // passing the old one again would restart the stream at each step.
        state = result.state;
    }
    // Each segment gives a start and an end. The last end depends on the silence padded after the
    // speech, since a stream that stops during speech sends no closing event.
    ASSERT_EQ(events.size(), 2 * segments.size());
    for (std::size_t k = 0; k < segments.size(); ++k) {
        EXPECT_TRUE(events[2 * k].isStart()) << k;
        EXPECT_TRUE(events[2 * k + 1].isEnd()) << k;
        // Half a sample of slack only absorbs the rounding from seconds back to samples, so the
        // positions must in effect be the same.
        EXPECT_NEAR(events[2 * k].sampleIndex, segments[k].startTime * 16000, 0.5) << k;
        EXPECT_NEAR(events[2 * k + 1].sampleIndex, segments[k].endTime * 16000, 0.5) << k;
        // The event times were asked for with three decimals, so they may differ from the segment
        // by half of the last one.
        EXPECT_NEAR(*events[2 * k].time, segments[k].startTime, 0.0005) << k;
    }
}

TEST_F(SpokenPhrases, FsmnSegmentsLieWithinAFewTenthsOfTheSpeech) {
    FsmnVadManager manager(FsmnVadModels{aurivox::testing::vadModel("fsmn_frontend"),
                                         aurivox::testing::vadModel("fsmn_scorer")});
    const auto segments = manager.detect(platform::foundation::Url::fileURL(file));
    // The segments are in milliseconds and are divided by 1,000.0 to be compared in seconds.
    expectNearThePhrases(
        segments, [](const FsmnVadSegment& s) { return s.startMs / 1000.0; },
        [](const FsmnVadSegment& s) { return s.endMs / 1000.0; });
    // Detecting in the file and in its samples must give equal segments, not merely close ones.
    EXPECT_EQ(manager.detect(samples), segments);
}

}  // namespace
