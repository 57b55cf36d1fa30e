/*
 * Drives the sliding-window recognizer end to end with synthetic audio and a transducer that
 * records the windows it is given. A test starts a stream, feeds buffers, waits on the listener
 * for the updates of decoded windows, and then calls finish, which flushes the rest and returns
 * the text, or cancel. Decoding runs on a task thread, so tests wait for an update, a sample count
 * or finish before they look at results. Tones stand for tokens, which lets the audio decide what
 * each window says and when. Further tests cover the text-editing helpers, failures, resets, races
 * at the end of input and vocabulary boosting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../ctc/CtcTestSupport.h"
#include "../customvocabulary/RescorerTestSupport.h"
#include "SlidingWindowTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrManager.h"
#include "aurivox/asr/parakeet/slidingwindow/detail/TranscriptEdits.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {

// The tests' view of the recognition task: the current one, kept opaque, and whether its
// thread is still to be joined.
struct SlidingWindowAsrManagerProbe {
    // The returned pointer shares ownership, so a test can still inspect a task after the
    // recognizer has moved on to the next one.
    static std::shared_ptr<const void> task(const SlidingWindowAsrManager& recognizer) {
        return recognizer.currentTask();
    }
    // Accepts only a pointer obtained from task(), because the cast back from void is unchecked.
    static bool joinable(const std::shared_ptr<const void>& task) {
        return static_cast<const SlidingWindowAsrManager::RecognitionTask*>(task.get())->thread.joinable();
    }
};

}  // namespace aurivox

using namespace aurivox;
using aurivox::testing::floatBuffer;
using aurivox::testing::recordedRecognizer;
using aurivox::testing::streamInBuffers;
using aurivox::testing::ToneSegment;
using aurivox::testing::toneAudio;
using aurivox::testing::toneSetReading;
namespace fs = std::filesystem;

namespace {

// Samples at 16 kHz, the fraction truncated: 35 s gives 560000.
std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * 16000), 0.0f);
}

// The window lengths the transducer was given (a first window's audio padded to a whole
// frame when that stays within 15 s) and which were marked last.
struct Windows {
    std::vector<int> lengths;
    std::vector<bool> last;
};

Windows windowsOf(aurivox::testing::RecordingManager& transducer) {
    Windows windows;
    for (const auto& run : transducer.recordedRuns()) {
        // A run without a recorded length shows up as -1, which no real window length can equal.
        windows.lengths.push_back(run.originalLength.value_or(-1));
        windows.last.push_back(run.isLastChunk);
    }
    return windows;
}

class SlidingWindow : public ::testing::Test {
protected:
    mirelo::testing::TempDir temp;
};

// With the presets: [0, 13 s) at 13 s, [9 s, 24 s) at 24 s, [20 s, 35 s) at 35 s, then at the
// end a last window reaching back 13 s.
TEST_F(SlidingWindow, WindowsComeAt13And24SecondsThenEvery11) {
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), aurivox::testing::generatedSet(AsrModelVersion::v3));
    made.recognizer->startStreaming(AudioSource::microphone);
    streamInBuffers(*made.recognizer, silence(35));
    EXPECT_EQ(made.recognizer->finish(), "");
    const Windows windows = windowsOf(*made.transducer);
    // A frame is 1280 samples. 13 s is 208000 samples or 162.5 frames, padded to 163 frames =
    // 208640. 15 s is 187.5 frames, but 188 frames would be 240640 samples, over the 240000 limit,
    // so that window stays unpadded.
    EXPECT_EQ(windows.lengths, (std::vector<int>{208640, 240000, 240000, 208640}));
    EXPECT_EQ(windows.last, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(made.recognizer->receivedSampleCount(), 560000);
}

// A stream of `samples`, of which `streamedWindows` windows are decoded before `finish`.
struct FinishCase {
    std::size_t samples;
    int streamedWindows;
    std::vector<int> lengths;
    std::vector<bool> last;
};

class StreamsAtFinish : public SlidingWindow, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(StreamsAtFinish, TheRestIsFlushedWithTheLastWindowReachingBack) {
    const FinishCase& c = GetParam();
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), aurivox::testing::generatedSet(AsrModelVersion::v3));
    auto updates = made.recognizer->transcriptionUpdates();
    made.recognizer->startStreaming(AudioSource::system);
    EXPECT_EQ(made.recognizer->source(), AudioSource::system);
    streamInBuffers(*made.recognizer, std::vector<float>(c.samples, 0.0f), 0.5);
    // Waiting here proves that these windows come from the audio alone and not from the flush in
    // finish. A stream that ended early would make next() return nothing and stop the test.
    for (int i = 0; i < c.streamedWindows; ++i) ASSERT_TRUE(updates.next()) << "window " << i << " before finish";
    made.recognizer->finish();
    EXPECT_EQ(made.recognizer->receivedSampleCount(), static_cast<std::int64_t>(c.samples));
    const Windows windows = windowsOf(*made.transducer);
    // The lengths include the frame padding: 11 s is 176000 samples or 137.5 frames and becomes
    // 138 frames = 176640. 8 s and 12 s are exactly 100 and 150 frames and stay as they are.
    EXPECT_EQ(windows.lengths, c.lengths);
    EXPECT_EQ(windows.last, c.last);
}

// 8 s: [0, 8 s) last. 12 s: [0, 11 s), then [0, 12 s) last. Exactly 13 s (chunk + right
// context): [0, 13 s) while streaming, then the flush of the chunk after it, [0, 13 s) again,
// last; one sample short, no window while streaming and the flush decodes [0, 11 s) first.
// Exactly 24 s (one chunk more): [9 s, 24 s) while streaming, then [11 s, 24 s) last; one sample
// short, the flush decodes [9 s, 22 s) and then the last window.
INSTANTIATE_TEST_SUITE_P(Lengths, StreamsAtFinish,
                         ::testing::Values(FinishCase{128000, 0, {128000}, {true}},
                                           FinishCase{192000, 0, {176640, 192000}, {false, true}},
                                           FinishCase{207999, 0, {176640, 208640}, {false, true}},
                                           FinishCase{208000, 1, {208640, 208640}, {false, true}},
                                           FinishCase{383999, 1, {208640, 208640, 208640}, {false, false, true}},
                                           FinishCase{384000, 2, {208640, 240000, 208640}, {false, false, true}}));

// The first window needs the 4 s chunk and 2 s of right context, so it is due at 6 s, and the next
// at 10 s. The 8 s of audio therefore give one window while streaming.
TEST_F(SlidingWindow, ACustomWindowComesAt6SecondsWithInsufficientContext) {
    aurivox::testing::LogCapture capture;
    auto made = recordedRecognizer(SlidingWindowAsrConfig::custom(4.0, 0.5), aurivox::testing::generatedSet(AsrModelVersion::v3));
    auto updates = made.recognizer->transcriptionUpdates();
    made.recognizer->startStreaming(AudioSource::microphone);
    streamInBuffers(*made.recognizer, toneAudio(temp.path(), {{0, 1.04}, {100, 0.4}, {0, 6.56}}));
    const auto first = updates.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "t100");
    // The confidence of 0.95 is above the 0.5 threshold, so the lack of received audio is what
    // keeps this text unconfirmed.
    EXPECT_FALSE(first->isConfirmed) << "6 s received, below 10 s";
    EXPECT_NEAR(first->confidence, 0.95f, 1e-6);
    ASSERT_EQ(first->tokenIds, (std::vector<int>{100}));
    // The piece keeps its leading space, while the update's text is trimmed.
    EXPECT_EQ(first->tokens(), (std::vector<std::string>{" t100"}));
    // Without vocabulary boosting both term lists are absent, which differs from present but
    // empty.
    EXPECT_FALSE(first->ctcDetectedTerms);
    EXPECT_FALSE(first->ctcAppliedTerms);
    made.recognizer->finish();
    // 6 s is 75 whole frames, so nothing is padded. Only the first length is compared, since
    // finish decodes more windows after it.
    EXPECT_EQ(windowsOf(*made.transducer).lengths.front(), 96000);
    const std::string log = capture.release();
    EXPECT_NE(log.find("insufficient context (6.0s)"), std::string::npos) << log;
}

// Windows of 3 s without left context: [0, 5 s) says one, [3 s, 8 s) two and [6 s, 11 s)
// three; only the third comes after 10 s.
TEST_F(SlidingWindow, VolatileTextIsPromotedWhenALaterWindowIsConfirmed) {
    const AsrModels models = toneSetReading({{100, "\u2581one"}, {200, "\u2581two"}, {300, "\u2581three"}});
    auto made = recordedRecognizer(SlidingWindowAsrConfig{3.0, 1.0, 0.0, 2.0, 10.0, 0.5, std::nullopt, std::nullopt}, models);
    auto updates = made.recognizer->transcriptionUpdates();
    made.recognizer->startStreaming(AudioSource::microphone);
    // The tones start at 0.4 s, 5.2 s and 9.2 s, and the whole lasts 11 s, just enough for the
    // third window.
    streamInBuffers(*made.recognizer, toneAudio(temp.path(), {{0, 0.4}, {100, 0.4}, {0, 4.4}, {200, 0.4}, {0, 3.6},
                                                              {300, 0.4}, {0, 1.4}}));
    std::vector<SlidingWindowTranscriptionUpdate> heard;
    for (int i = 0; i < 3; ++i) {
        auto update = updates.next();
        ASSERT_TRUE(update) << i;
        heard.push_back(*update);
    }
    EXPECT_EQ(heard[0].text, "one");
    EXPECT_EQ(heard[1].text, "two");
    EXPECT_EQ(heard[2].text, "three");
    EXPECT_FALSE(heard[0].isConfirmed);
    EXPECT_FALSE(heard[1].isConfirmed);
    EXPECT_TRUE(heard[2].isConfirmed);
    // A confirmed window promotes the volatile text that came before it and then becomes the
    // volatile text itself. So "three" is still volatile although its update says confirmed.
    EXPECT_EQ(made.recognizer->confirmedTranscript(), "one two");
    EXPECT_EQ(made.recognizer->volatileTranscript(), "three");
    // Stream-relative timings: "two" at 5.2 s in the window starting at 3 s.
    ASSERT_EQ(heard[1].tokenTimings.size(), 1u);
    // Within its window the word starts at 2.2 s, so a value near 5.2 shows that the window's
    // start has been added.
    EXPECT_GT(heard[1].tokenTimings[0].startTime, 4.9);
    // The flush covers the chunk from 9 s on and hears the tone at 9.2 s again, yet the word must
    // appear once.
    EXPECT_EQ(made.recognizer->finish(), "one two three");
}

TEST(TranscriptEdits, ARetractedWordIsTakenFromTheEndOfTheVolatileThenTheConfirmedText) {
    struct Case {
        std::string volatileText, confirmedText;
        std::vector<std::string> candidates;
        std::string volatileAfter, confirmedAfter;
        bool changed;
    };
    // Only whole words match: "world" does not match "worlds", so in the third case the search
    // moves on to the confirmed text and shortens "so world" to "so". In the fourth the second
    // candidate matches. When nothing matches, both texts stay as they were and the result is
    // false.
    const std::vector<Case> cases{
        {"hello world", "", {"world"}, "hello", "", true},
        {"world", "earlier", {"world"}, "", "earlier", true},
        {"hello worlds", "so world", {"world"}, "hello worlds", "so", true},
        {"hello worlds", "", {"world", "worlds"}, "hello", "", true},
        {"hello worlds", "", {"world"}, "hello worlds", "", false},
    };
    for (const Case& c : cases) {
        // The function edits both texts in place, so it works on copies of the constant case.
        std::string volatileText = c.volatileText;
        std::string confirmedText = c.confirmedText;
        EXPECT_EQ(detail::retractTrailingText(volatileText, confirmedText, c.candidates), c.changed) << c.volatileText;
        EXPECT_EQ(volatileText, c.volatileAfter) << c.volatileText;
        EXPECT_EQ(confirmedText, c.confirmedAfter) << c.volatileText;
    }
}

// The count fixes how many entries are appended, which keeps the list in step with the tokens. One
// index for three tokens gives 7, -1, -1, and three indices for two tokens lose the last one.
TEST(TranscriptEdits, MissingFrameIndicesArePaddedWithMinusOne) {
    std::vector<int> timestamps{4};
    detail::appendFrameIndices(timestamps, {7}, 3);
    EXPECT_EQ(timestamps, (std::vector<int>{4, 7, -1, -1}));
    detail::appendFrameIndices(timestamps, {9, 10, 11}, 2);
    EXPECT_EQ(timestamps, (std::vector<int>{4, 7, -1, -1, 9, 10}));
}

TEST(TranscriptEdits, TheRenderedLastWordFollowsAnAppliedReplacement) {
    using Result = VocabularyRescorer::RescoringResult;
    // The word here is "Gadgex," while the text says "gadgex", so the match has to ignore case and
    // punctuation. The boolean says whether the replacement was applied.
    const std::vector<Result> replacements{{"Gadgex,", 0.1f, std::string("gadget"), 0.9f, true, "term"}};
    EXPECT_EQ(detail::renderedLastWord("the gadgex", "the gadget", replacements), "gadget");
    // The replacement concerns an earlier word, so the last word stays as it is.
    EXPECT_EQ(detail::renderedLastWord("gadgex here", "gadget here", replacements), "here");
    const std::vector<Result> notApplied{{"gadgex", 0.1f, std::string("gadget"), 0.9f, false, "weak"}};
    EXPECT_EQ(detail::renderedLastWord("the gadgex", "the gadgex", notApplied), "gadgex");
    // Text made of blanks has no last word.
    EXPECT_EQ(detail::renderedLastWord("  ", "anything", replacements), std::nullopt);
}

// Runs are numbered from 1. With two windows, {1, 2} leaves nothing decoded and finish throws,
// whereas {1} leaves one good window and finish returns its text.
struct FailureCase {
    std::set<int> failingRuns;
    bool throws;
};

class WindowFailures : public SlidingWindow, public ::testing::WithParamInterface<FailureCase> {};

// A 12 s stream gives two windows at finish.
TEST_P(WindowFailures, FinishThrowsOnlyWhenNoWindowWasDecoded) {
    aurivox::testing::LogCapture capture;
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), aurivox::testing::generatedSet(AsrModelVersion::v3),
                                   GetParam().failingRuns);
    made.recognizer->startStreaming(AudioSource::microphone);
    streamInBuffers(*made.recognizer, silence(12));
    if (GetParam().throws) {
        const auto error = mirelo::testing::thrownBy<SlidingWindowAsrError>([&] { made.recognizer->finish(); });
        EXPECT_EQ(error.errorCase(), SlidingWindowAsrError::Case::modelProcessingFailed);
        // Both runs fail, and the error passed on is that of the last one.
        EXPECT_STREQ(error.what(), "Model processing failed: ASR processing failed: run 2 failed");
        EXPECT_NE(capture.release().find("All 2 windows failed to process"), std::string::npos);
    } else {
        // One failed window does not make finish throw; the possible gap is reported in the log
        // alone.
        EXPECT_EQ(made.recognizer->finish(), "");
        const std::string log = capture.release();
        EXPECT_NE(log.find("[WARN] [Aurivox.SlidingWindowASR] 1 window failed during streaming; transcript may "
                           "be missing segments"),
                  std::string::npos)
            << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, WindowFailures,
                         ::testing::Values(FailureCase{{1, 2}, true}, FailureCase{{1}, false}));

TEST_F(SlidingWindow, StartingNeedsAValidConfigurationAndATransducer) {
    // 2 + 11.5 + 2 = 15.5 s is over the model's 15 s. The configuration is checked when the stream
    // starts, since building the recognizer with it succeeds.
    SlidingWindowAsrConfig tooLong = SlidingWindowAsrConfig::defaultConfig();
    tooLong.chunkSeconds = 11.5;
    auto invalid = recordedRecognizer(tooLong, aurivox::testing::generatedSet(AsrModelVersion::v3));
    const auto error = mirelo::testing::thrownBy<SlidingWindowAsrError>(
        [&] { invalid.recognizer->startStreaming(AudioSource::system); });
    EXPECT_EQ(error.errorCase(), SlidingWindowAsrError::Case::invalidConfiguration);
    // The start asked for the system source, so reading microphone shows that the refusal came
    // before the source was stored.
    EXPECT_EQ(invalid.recognizer->source(), AudioSource::microphone) << "nothing changed";

    // Built without models, this recognizer has a valid configuration but nothing to decode with,
    // and reports that with a different error type.
    auto unloaded = SlidingWindowAsrManager::make(SlidingWindowAsrConfig::defaultConfig());
    EXPECT_THROW(unloaded->startStreaming(AudioSource::microphone), ASRError);
}

TEST_F(SlidingWindow, ASecondStartWhileTheTaskRunsIsRefused) {
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), aurivox::testing::generatedSet(AsrModelVersion::v3));
    made.recognizer->startStreaming(AudioSource::microphone);
    const auto error = mirelo::testing::thrownBy<SlidingWindowAsrError>(
        [&] { made.recognizer->startStreaming(AudioSource::system); });
    EXPECT_EQ(error.errorCase(), SlidingWindowAsrError::Case::streamAlreadyExists);
    // The message names the source of the refused call, not that of the running stream.
    EXPECT_STREQ(error.what(), "A stream already exists for source: system");
    EXPECT_EQ(made.recognizer->source(), AudioSource::microphone);
    streamInBuffers(*made.recognizer, silence(2));
    made.recognizer->finish();
    // The ended task may be followed by another; the input stays ended, so it only flushes.
    made.recognizer->startStreaming(AudioSource::system);
    // Accepted, these 20 s would raise the count from 32000 to 352000.
    made.recognizer->streamAudio(floatBuffer(silence(20)));
    EXPECT_EQ(made.recognizer->finish(), "");
    EXPECT_EQ(made.recognizer->receivedSampleCount(), 32000) << "input after finish is dropped";
}

TEST_F(SlidingWindow, ABufferThatCannotBeConvertedIsDroppedAndTheStreamGoesOn) {
    aurivox::testing::LogCapture capture;
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), aurivox::testing::generatedSet(AsrModelVersion::v3));
    made.recognizer->startStreaming(AudioSource::microphone);
    // The failure does not reach the caller of streamAudio. It shows up in the log, and the
    // buffers after it are still taken.
    made.recognizer->streamAudio(aurivox::testing::unconvertibleBuffer());
    streamInBuffers(*made.recognizer, silence(13));
    EXPECT_EQ(made.recognizer->finish(), "");
    EXPECT_EQ(made.recognizer->receivedSampleCount(), 208000) << "the dropped buffer's audio is simply missing";
    // The same two windows as for an undisturbed stream of exactly 13 s: one while streaming and
    // one from the flush.
    EXPECT_EQ(windowsOf(*made.transducer).lengths, (std::vector<int>{208640, 208640}));
    const std::string log = capture.release();
    EXPECT_NE(log.find("[ERROR] [Aurivox.SlidingWindowASR] Audio buffer processing error: Audio buffer processing "
                       "failed: "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[WARN] [Aurivox.SlidingWindowASR] Attempting error recovery for: Audio buffer processing "
                       "failed: "),
              std::string::npos);
}

TEST_F(SlidingWindow, AResetStartsTheWindowsAgainFromTheNextSample) {
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), aurivox::testing::generatedSet(AsrModelVersion::v3));
    auto updates = made.recognizer->transcriptionUpdates();
    made.recognizer->startStreaming(AudioSource::microphone);
    // 10 s is short of the 13 s a first window needs, so nothing is decoded before the reset.
    streamInBuffers(*made.recognizer, silence(10));
    while (made.recognizer->receivedSampleCount() < 160000) std::this_thread::yield();
    // The wait above has seen all 160000 samples taken in. Resetting earlier would let buffers
    // still in the queue count towards the new stream.
    made.recognizer->reset();
    EXPECT_EQ(made.recognizer->receivedSampleCount(), 0);
    streamInBuffers(*made.recognizer, silence(13));
    ASSERT_TRUE(updates.next()) << "a window [0, 13 s) of the audio after the reset";
    // Had the first 10 s been kept, the 23 s together would give 368000 here.
    EXPECT_EQ(made.recognizer->receivedSampleCount(), 208000);
    EXPECT_EQ(windowsOf(*made.transducer).lengths, (std::vector<int>{208640}));
    made.recognizer->cancel();
}

TEST_F(SlidingWindow, AResetWhoseDecoderStateCannotBeMadeChangesNothing) {
    auto made = recordedRecognizer(SlidingWindowAsrConfig::custom(4.0, 0.5), aurivox::testing::generatedSet(AsrModelVersion::v3));
    auto updates = made.recognizer->transcriptionUpdates();
    made.recognizer->startStreaming(AudioSource::microphone);
    // Exactly 6 s, one window's worth, so after its update the task has no more audio to decode
    // while the test changes the transducer.
    streamInBuffers(*made.recognizer, toneAudio(temp.path(), {{0, 1.04}, {100, 0.4}, {0, 4.56}}));
    ASSERT_TRUE(updates.next());
    ASSERT_EQ(made.recognizer->volatileTranscript(), "t100");
    const std::int64_t received = made.recognizer->receivedSampleCount();

    made.transducer->layerCount = -1;  // no state of this shape can be made
    // The new decoder state has to be made before anything is cleared. In the other order, a
    // failure here would leave the transcript and the sample count already lost.
    EXPECT_THROW(made.recognizer->reset(), platform::coreml::MLModelError);
    EXPECT_EQ(made.recognizer->volatileTranscript(), "t100");
    EXPECT_EQ(made.recognizer->receivedSampleCount(), received);

    // With a shape that can be made again, the same recognizer resets normally, so the failed
    // attempt left it usable.
    made.transducer->layerCount = 0;
    made.recognizer->reset();
    EXPECT_EQ(made.recognizer->volatileTranscript(), "");
    EXPECT_EQ(made.recognizer->receivedSampleCount(), 0);
    made.recognizer->cancel();
}

// A std::thread destroyed while still joinable terminates the program. As finish leaves the ended
// thread unjoined, the next start has to join it before letting the old task go.
TEST_F(SlidingWindow, EachNewStreamJoinsTheThreadOfTheOneBefore) {
    using Probe = SlidingWindowAsrManagerProbe;
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), aurivox::testing::generatedSet(AsrModelVersion::v3));
    made.recognizer->startStreaming(AudioSource::microphone);
    // Holding the first task keeps it alive after its replacement, so its thread can still be
    // asked about below.
    const auto first = Probe::task(*made.recognizer);
    made.recognizer->finish();
    EXPECT_TRUE(Probe::joinable(first)) << "ended, not yet joined";
    made.recognizer->startStreaming(AudioSource::system);
    EXPECT_FALSE(Probe::joinable(first));
    const auto second = Probe::task(*made.recognizer);
    made.recognizer->finish();
    made.recognizer->startStreaming(AudioSource::microphone);
    EXPECT_FALSE(Probe::joinable(second));
    made.recognizer->finish();
}

// Windows of 3 s new audio, 1 s before and 2 s after: [0, 5 s) is decoded at 5 s, [2 s, 8 s)
// (frames from 25) at 8 s. The second reads the first one's trailing "walk" as "walking": the
// seam takes "walk" back out of the transcript and the tokens.
TEST_F(SlidingWindow, AWindowThatReadsTheTrailingWordAnewTakesItBack) {
    const AsrModels models = toneSetReading(
        {{100, "\u2581we"}, {200, "\u2581walk"}, {300, "\u2581walking"}, {400, "\u2581to"}, {500, "\u2581school"}});
    auto made = recordedRecognizer(SlidingWindowAsrConfig{3.0, 1.0, 1.0, 2.0, 10.0, 0.5, std::nullopt, std::nullopt}, models);
    // Builds a decoding result by hand. Tokens, frames and confidences are parallel lists and need
    // the same length. The encoder length of 62 is 5 s in frames of 0.08 s, 62.5, rounded down.
    const auto scripted = [](std::vector<int> tokens, std::vector<int> frames) {
        AsrManager::InferenceResult result;
        result.hypothesis.ySequence = std::move(tokens);
        result.hypothesis.timestamps = std::move(frames);
        result.hypothesis.tokenConfidences.assign(result.hypothesis.ySequence.size(), 0.9f);
        result.encoderSequenceLength = 62;
        return result;
    };
    // Keys are run numbers from 1. The frames count from the window's own start, so frame 30 of
    // the second window is 25 + 30 = 55, the very frame where the first window put "walk".
    made.transducer->scriptedRuns = {{1, scripted({100, 200}, {30, 55})},
                                     {2, scripted({300, 400, 500}, {30, 45, 60})}};  // global 55, 70, 85
    auto updates = made.recognizer->transcriptionUpdates();
    made.recognizer->startStreaming(AudioSource::microphone);
    streamInBuffers(*made.recognizer, silence(8));
    const auto first = updates.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "we walk");
    const auto second = updates.next();
    ASSERT_TRUE(second);
    // The update carries the window's own text. That "walk" was taken back can be seen in the
    // transcript, not in the update.
    EXPECT_EQ(second->text, "walking to school");
    EXPECT_EQ(second->tokenIds, (std::vector<int>{300, 400, 500}));
    EXPECT_EQ(made.recognizer->volatileTranscript(), "we walking to school");
    // Without boosting the final text is rebuilt from the collected tokens, so a token left behind
    // would bring "walk" back here.
    EXPECT_EQ(made.recognizer->finish(), "we walking to school") << "the tokens lost \"walk\" too";
}

TEST_F(SlidingWindow, AReplacedListenerHearsNothingAndItsEndSparesItsSuccessor) {
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), aurivox::testing::generatedSet(AsrModelVersion::v3));
    auto replaced = made.recognizer->transcriptionUpdates();
    // There is one listener at a time: asking for updates again ends the stream handed out before.
    auto current = made.recognizer->transcriptionUpdates();
    EXPECT_FALSE(replaced.next()) << "ended when replaced, without any update";
    made.recognizer->startStreaming(AudioSource::microphone);
    streamInBuffers(*made.recognizer, silence(13));
    // A window of silence still produces an update, with empty text and the confidence 0.1, so
    // listeners can count windows.
    const auto update = current.next();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->text, "");
    EXPECT_EQ(update->confidence, 0.1f);
    made.recognizer->cancel();
    EXPECT_FALSE(current.next()) << "cancel finishes the listener's stream";
}

// A producer thread streams 48 kHz buffers while finish() or cancel() ends the input.
class ProducerRace : public SlidingWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ProducerRace, BuffersBeforeTheEndAreKeptAndLaterOnesDropped) {
    const bool cancelling = GetParam();
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), aurivox::testing::generatedSet(AsrModelVersion::v3));
    auto updates = made.recognizer->transcriptionUpdates();
    made.recognizer->startStreaming(AudioSource::microphone);
    // 4800 samples at 48 kHz last 0.1 s and become 1600 samples at 16 kHz, the unit of the checks
    // below.
    const auto buffer = floatBuffer(std::vector<float>(4800, 0.0f), 48000);
    std::atomic<int> pushed{0};
    std::atomic<bool> stop{false};
    // The count goes up after streamAudio returns, so at 200 at least that many buffers are
    // already queued. The cap of 20000 bounds the loop.
    std::thread producer([&] {
        while (!stop && pushed < 20000) {
            made.recognizer->streamAudio(buffer);
            ++pushed;
        }
    });
    while (pushed < 200) std::this_thread::yield();
    // Swaps the listener while the input is being ended, so that both touch the listener at the
    // same time.
    std::thread listenerChange([&] { auto other = made.recognizer->transcriptionUpdates(); });
    if (cancelling) {
        made.recognizer->cancel();
    } else {
        made.recognizer->finish();
    }
    listenerChange.join();
    stop = true;
    producer.join();
    if (cancelling) made.recognizer->finish();
    // Read after finish in both modes and after the producer has been joined, so that neither the
    // sample count nor the number of pushed buffers is still moving.
    const std::int64_t received = made.recognizer->receivedSampleCount();
    EXPECT_EQ(received % 1600, 0) << "whole buffers only";
    EXPECT_LE(received, static_cast<std::int64_t>(pushed) * 1600);
    // Cancelling may leave queued buffers undecoded, so the lower bound of 200 * 1600 = 320000
    // samples holds for finish alone.
    if (!cancelling) {
        EXPECT_GE(received, 200 * 1600) << "every buffer queued before finish is decoded";
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ProducerRace, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "cancel" : "finish"; });

// The letter spelling of the CTC tone tokenizer, but the transducer reads the tone of "t" as
// "x": "gadget" comes out "gadgex" until the vocabulary term mends it.
class SlidingWindowBoosting : public SlidingWindow {
protected:
    void SetUp() override {
        ctc = aurivox::testing::toneCtcVocabularySet(ctcFolder);
    }
    // Maps each letter's tone to its own spelling, except "t", which becomes "x". The tone ids are
    // those of the CTC tokenizer, so both models hear the same audio and differ in this one
    // letter.
    static AsrModels letterSet() {
        std::map<int, std::string> spelling{{aurivox::testing::toneMarkId, "\u2581"}};
        for (char letter = 'a'; letter <= 'z'; ++letter)
            spelling[aurivox::testing::toneIdOf(letter)] = letter == 't' ? "x" : std::string(1, letter);
        return toneSetReading(spelling);
    }
    // One tone of 0.16 s for each id. "gadget" has seven, the word mark and six letters, and so
    // lasts 1.12 s.
    std::vector<ToneSegment> word(const std::string& text) const {
        std::vector<ToneSegment> pieces;
        for (const int id : aurivox::testing::toneIds(text)) pieces.push_back({id, 0.16});
        return pieces;
    }

    // Members are initialized in order of declaration, after the base class has made the temporary
    // folder. The CTC folder lies under the XDG_DATA_HOME set here, so a lookup through that
    // variable stays inside the temporary folder.
    mirelo::testing::ScopedEnv home{"HOME", temp.path().string()};
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    const fs::path ctcFolder = temp.path() / "data" / "Aurivox" / "Models" / "parakeet-ctc-110m-coreml";
    CtcModels ctc;
};

// "gadget" at 16.04 s lies in the second window, [9 s, 24 s), on its frame grid (the windows
// start half a frame off the stream's).
TEST_F(SlidingWindowBoosting, ATermInTheSecondWindowIsReplacedOnWindowRelativeTimings) {
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), letterSet());
    made.recognizer->configureVocabularyBoosting(
        aurivox::testing::vocabularyOf({aurivox::testing::termWithIds("gadget", aurivox::testing::toneIds("gadget"))}),
        ctc);
    auto updates = made.recognizer->transcriptionUpdates();
    made.recognizer->startStreaming(AudioSource::microphone);
    // 16.04 s is frame 200.5 of the stream, but 7.04 s into the window from 9 s, which is frame 88
    // exactly. With 1.12 s of tones and 6.84 s of silence the audio comes to 24 s, when the second
    // window is due.
    std::vector<ToneSegment> pieces{{0, 16.04}};
    for (const auto& piece : word("gadget")) pieces.push_back(piece);
    pieces.push_back({0, 6.84});
    const std::vector<float> audio = toneAudio(temp.path(), pieces);
    ASSERT_EQ(audio.size(), 384000u);
    streamInBuffers(*made.recognizer, audio);

    const auto first = updates.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "");
    // An empty list, not an absent one: boosting ran on this window and found no term.
    EXPECT_EQ(first->ctcDetectedTerms, std::vector<std::string>{}) << "the rescorer returned nothing";
    EXPECT_FALSE(first->ctcAppliedTerms);
    const auto second = updates.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, "gadget");
    EXPECT_EQ(second->ctcAppliedTerms, std::vector<std::string>{"gadget"});
    ASSERT_EQ(second->tokenTimings.size(), 7u);
    // Rescoring works on times within the window, about 7.04 s here, but the listener has to get
    // the time in the stream.
    EXPECT_NEAR(second->tokenTimings.front().startTime, 16.0, 0.2) << "the update keeps stream times";

    // The same window rescored on its stream-relative timings finds nothing to mend.
    const std::vector<float> window(audio.begin() + 144000, audio.end());
    // Stream times near 16 s lie past the end of this 15 s of audio, so the term cannot be matched
    // there. This is why the recognizer has to shift the timings before rescoring.
    const auto unshifted = made.recognizer->vocabularyBoosting()->rescore("gadgex", second->tokenTimings, window);
    EXPECT_TRUE(!unshifted || unshifted->text != "gadget");
    // The flush decodes [11 s, 24 s) and hears the word again, but it must come out once.
    EXPECT_EQ(made.recognizer->finish(), "gadget");
}

// finish's text: without boosting the transducer's reading of every token ("gadgex"), with it
// the confirmed and volatile texts, which hold the mended window text.
class BoostedFinish : public SlidingWindowBoosting, public ::testing::WithParamInterface<bool> {};

TEST_P(BoostedFinish, TheFinalTextComesFromTheTokensOnlyWithoutBoosting) {
    const bool boosting = GetParam();
    auto made = recordedRecognizer(SlidingWindowAsrConfig::defaultConfig(), letterSet());
    if (boosting) {
        made.recognizer->configureVocabularyBoosting(
            aurivox::testing::vocabularyOf(
                {aurivox::testing::termWithIds("gadget", aurivox::testing::toneIds("gadget"))}),
            ctc);
    }
    made.recognizer->startStreaming(AudioSource::microphone);
    std::vector<ToneSegment> pieces{{0, 16.04}};
    for (const auto& piece : word("gadget")) pieces.push_back(piece);
    pieces.push_back({0, 6.84});
    streamInBuffers(*made.recognizer, toneAudio(temp.path(), pieces));
    const std::string text = made.recognizer->finish();
    // The mended word exists only in the window texts, as the tokens keep the transducer's
    // reading. Rebuilding the text from tokens with boosting on would undo the replacement.
    EXPECT_EQ(text, boosting ? "gadget" : "gadgex");
    std::string transcripts = made.recognizer->confirmedTranscript();
    const std::string volatileText = made.recognizer->volatileTranscript();
    // The space goes in only between two non-empty parts, so one empty transcript adds no stray
    // blank to the comparison.
    if (!transcripts.empty() && !volatileText.empty()) transcripts += " ";
    transcripts += volatileText;
    if (boosting) {
        EXPECT_EQ(text, transcripts);
    }
}

INSTANTIATE_TEST_SUITE_P(Boosting, BoostedFinish, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "on" : "off"; });

}  // namespace
