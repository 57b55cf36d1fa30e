/*
 * Drives a SortformerDiarizer from raw samples to timeline on synthetic tones and small test
 * models, checking how audio becomes chunks, frames, speaker segments and enrolled speakers. The
 * fixture builds one two-tone recording for the whole suite; tests feed it, or a generated low
 * tone, to a diarizer and then read numFramesProcessed(), state() and timeline(). The expected
 * counts rest on one rule: a chunk finalizes 6 frames and leaves 7 tentative, which finalizing the
 * session later adds. Some tests run a second diarizer over the same samples as a reference. Log
 * checks put a LogCapture in place just before the calls they watch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <filesystem>
#include <stop_token>
#include <string>
#include <tuple>
#include <vector>

#include "SortformerTestData.h"
#include "aurivox/diarizer/sortformer/SortformerDiarizer.h"
#include "aurivox/diarizer/sortformer/SortformerError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/foundation/CancellationError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::SortformerTestAudio;
using aurivox::testing::occurrences;

namespace {

namespace fs = std::filesystem;

// Wraps a compiled test model with the default config. The default model name carries no embedded
// chunking values, so the config comparison made on initialize() has nothing to report for it.
SortformerModels models(const std::string& name = "SortformerStream") {
    return SortformerModels(SortformerConfig(), platform::coreml::MLModel::load(SortformerTestAudio::model(name + ".mlmodelc")), 0);
}

// Runs work for the SortformerError it is expected to throw and gives back the message, so a test
// can compare the whole text.
std::string describe(const std::function<void()>& work) {
    return mirelo::testing::thrownBy<SortformerError>(work).errorDescription();
}

// The size check comes first because ASSERT_EQ leaves this helper on a mismatch, which keeps the
// loop from indexing past the shorter vector. It leaves the helper alone: the calling test carries
// on after a failure here.
void expectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) ASSERT_NEAR(actual[i], expected[i], 1e-5) << "value " << i;
}

// The recording is made once per suite and shared through static pointers, so tests must treat it
// as read-only; a change made by one test would reach those that run after it.
class SortformerDiarizerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new mirelo::testing::TempDir();
        tones = new fs::path(SortformerTestAudio::twoTones(folder->path()));
        toneSamples = new std::vector<float>(SortformerTestAudio::samples(*tones));
    }
    static void TearDownTestSuite() {
        // Released in reverse order of creation: the recording's file lives inside the folder, so
        // the folder goes last.
        delete toneSamples;
        delete tones;
        delete folder;
    }

    // Gives a separate, initialized diarizer on every call, so two of them in one test share no
    // streaming state. Passing another model name selects a model with different behaviour, such
    // as one that fails partway.
    static std::unique_ptr<SortformerDiarizer> ready(const std::string& model = "SortformerStream") {
        auto diarizer = std::make_unique<SortformerDiarizer>();
        diarizer->initialize(models(model));
        return diarizer;
    }

    // A 300 Hz sine of amplitude 0.3 at 16 kHz. The phase starts at zero on each call, so a test
    // that wants continuous audio in pieces must slice one buffer instead of joining two calls.
    // The enrolment test relies on this tone landing in speaker slot 0.
    static std::vector<float> lowTone(std::size_t count) {
        std::vector<float> out(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = 0.3f * std::sin(2.0f * 3.14159265f * 300.0f * i / 16000.0f);
        return out;
    }

    static inline mirelo::testing::TempDir* folder = nullptr;
    static inline fs::path* tones = nullptr;
    static inline std::vector<float>* toneSamples = nullptr;
};

// The first chunk has no left context and needs 6 core plus 7 right-context frames. At 8 mel
// frames each that is 13 × 8 = 104 mel frames, which 16,679 samples miss by one and 16,680 reach.
TEST_F(SortformerDiarizerTest, TheFirstChunkWaitsForItsRightContext) {
    auto diarizer = ready();
    const auto audio = lowTone(16680);
    EXPECT_FALSE(diarizer->process(std::span(audio).first(16000), std::nullopt)) << "99 mel frames";
    EXPECT_FALSE(diarizer->process(std::span(audio).subspan(16000, 679), std::nullopt)) << "103 mel frames";
    // This span holds a single sample. Getting a result from it proves that the two earlier calls
    // kept their audio although they returned nothing.
    const auto update = diarizer->process(std::span(audio).subspan(16679), std::nullopt);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->chunkResult.startFrame, 0);
    EXPECT_EQ(update->chunkResult.finalizedFrameCount, 6);
    EXPECT_EQ(update->chunkResult.tentativeFrameCount, 7);
    EXPECT_EQ(diarizer->numFramesProcessed(), 6);
    EXPECT_EQ(diarizer->state().fifoLength, 6);
    EXPECT_EQ(diarizer->targetSampleRate(), 16000);
    // 16,000 samples per second, 160 samples per mel frame and 8 mel frames per model frame give
    // 16000 / 1280 = 12.5 frames per second.
    EXPECT_NEAR(*diarizer->modelFrameHz(), 12.5, 1e-6);
    EXPECT_EQ(diarizer->numSpeakers(), 4);
}

TEST_F(SortformerDiarizerTest, StreamingInPiecesAndFinalisingEqualsTheWholeRecording) {
    auto streamed = ready();
    std::int64_t updates = 0;
    // 1,234 does not divide the 7,680 samples a chunk advances by, so chunk borders fall inside
    // pieces and the buffering between calls is exercised. The last piece is cut to what is left.
    for (std::size_t at = 0; at < toneSamples->size(); at += 1234) {
        const auto piece = std::span(*toneSamples).subspan(at, std::min<std::size_t>(1234, toneSamples->size() - at));
        streamed->addAudio(piece);
        if (streamed->process()) ++updates;
    }
    EXPECT_GT(updates, 10);
    const auto last = streamed->finalizeSession();
    ASSERT_TRUE(last);

    auto whole = ready();
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> progress;
    const auto timeline = whole->processComplete(*toneSamples, std::nullopt, std::nullopt, true,
                                                [&](std::int64_t done, std::int64_t total, std::int64_t chunks) {
                                                    progress.emplace_back(done, total, chunks);
                                                });
    // Predictions may differ by 1e-5, but the FIFO embeddings below are compared exactly, so both
    // paths must have fed the model the same chunks in the same order.
    expectNear(streamed->timeline()->finalizedPredictions(), timeline->finalizedPredictions());
    // Finalizing turns the 7 tentative frames into finalized ones, so none may remain.
    EXPECT_TRUE(timeline->tentativePredictions().empty());
    EXPECT_EQ(streamed->numFramesProcessed(), whole->numFramesProcessed());
    EXPECT_EQ(streamed->state().fifo, whole->state().fifo);
    EXPECT_EQ(streamed->state().spkcacheLength, whole->state().spkcacheLength);

    // 9.5 s: 952 mel frames, (952 - 56) / 48 = 18 chunks; 18 × 6 + 7 frames.
    ASSERT_EQ(progress.size(), 18u);
    EXPECT_EQ(whole->numFramesProcessed(), 18 * 6 + 7);
    const auto total = static_cast<std::int64_t>(toneSamples->size());
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(std::get<2>(progress[i]), static_cast<std::int64_t>(i) + 1);
        EXPECT_EQ(std::get<1>(progress[i]), total);
        // A chunk moves on by 48 mel frames of 160 samples, so the reports run 7,680, 15,360 and
        // so on. The 18th gives 138,240, still below the 152,000 samples of 9.5 s; the minimum
        // caps a report that would pass the end.
        EXPECT_EQ(std::get<0>(progress[i]), std::min<std::int64_t>(total, (i + 1) * 48 * 160));
    }

    SortformerTestAudio::expectOneSpan(*timeline, 0, 1.0f, 4.0f);
    SortformerTestAudio::expectOneSpan(*timeline, 1, 5.0f, 8.0f);
    EXPECT_EQ(SortformerTestAudio::spans(*streamed->timeline(), 0), SortformerTestAudio::spans(*timeline, 0));

    // The file form reads the same samples.
    auto fromFile = ready();
    expectNear(fromFile->processComplete(*tones, std::nullopt, true, {})->finalizedPredictions(),
               timeline->finalizedPredictions());
}

TEST_F(SortformerDiarizerTest, AudioAfterFinalisingIsDroppedWithOneWarning) {
    auto diarizer = ready();
    // Finalizing closes the session even when no audio came in, which is why the audio added below
    // is refused.
    EXPECT_FALSE(diarizer->finalizeSession()) << "nothing was ever heard";
    EXPECT_FALSE(diarizer->finalizeSession());
    LogCapture log;
    const auto audio = lowTone(20000);
    // Three attempts follow, through addAudio, process and addAudio with a sample rate. They must
    // share one warning, so the flag behind it has to outlive a single call and cover all three
    // entry points.
    diarizer->addAudio(audio);
    EXPECT_FALSE(diarizer->process(audio, std::nullopt));
    diarizer->addAudio(audio, 16000.0);
    EXPECT_EQ(occurrences(log.release(),
                          "[WARN] [Aurivox.SortformerDiarizerPipeline] Audio added after finalizeSession is ignored; "
                          "call reset() to start a new session"),
              1);
    EXPECT_EQ(diarizer->numFramesProcessed(), 0);
    diarizer->reset();
    EXPECT_TRUE(diarizer->process(audio, std::nullopt)) << "a reset opens a new session";
}

// Chunks finished before an error must not be lost: the timeline and the frame count have to agree
// on how far the call got, here 7 chunks of 6 frames.
TEST_F(SortformerDiarizerTest, AFailingCallHandsItsCompletedChunksToTheTimelineFirst) {
    auto reference = ready();
    const auto joined = reference->process(*toneSamples, std::nullopt);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->chunkResult.finalizedFrameCount, 18 * 6) << "the chunks ready together form one result";
    EXPECT_EQ(joined->chunkResult.tentativeFrameCount, 7);

    // The cache-less model cannot serve a call once the cache holds frames: its 8th chunk.
    auto diarizer = ready("SortformerStreamNoCache");
    // Searching backwards from position 0 can match at the start only, so this tests for a prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(describe([&] { diarizer->process(*toneSamples, std::nullopt); }).rfind("Insufficient preds length: ", 0), 0u);
    // Seven chunks bring the FIFO to 42 frames, above its capacity of 40, and so put the first
    // rows into the cache. The eighth chunk is then the first to need it, which leaves 7 × 6 = 42
    // finished frames.
    EXPECT_EQ(diarizer->numFramesProcessed(), 42);
    const auto done = diarizer->timeline()->finalizedPredictions();
    const auto expected = reference->timeline()->finalizedPredictions();
    ASSERT_EQ(done.size(), 42u * 4);
    expectNear(done, std::vector<float>(expected.begin(), expected.begin() + 42 * 4));
    // Only the start of the span is compared. 42 frames at 12.5 per second end at 3.36 s, inside
    // the first tone, which lasts from 1 s to 4 s in the full run.
    EXPECT_EQ(SortformerTestAudio::spans(*diarizer->timeline(), 0).front().first,
              SortformerTestAudio::spans(*reference->timeline(), 0).front().first);
}

TEST_F(SortformerDiarizerTest, ACancelledCallKeepsTheChunkForTheNextOne) {
    auto diarizer = ready();
    diarizer->addAudio(lowTone(20000));
    std::stop_source stop;
    // The stop is requested before the call, so it has to be noticed before the buffered chunk is
    // consumed; otherwise the next call could not start at frame 0.
    stop.request_stop();
    EXPECT_THROW(diarizer->process(stop.get_token()), platform::foundation::CancellationError);
    EXPECT_EQ(diarizer->numFramesProcessed(), 0);
    const auto update = diarizer->process();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->chunkResult.startFrame, 0);
}

TEST_F(SortformerDiarizerTest, EverythingButBufferingNeedsModels) {
    SortformerDiarizer diarizer;
    EXPECT_FALSE(diarizer.isAvailable());
    // Buffering without models is allowed and must not throw, unlike the calls below.
    diarizer.addAudio(lowTone(100));
    const std::string text = "Sortformer diarizer not initialized. Call initialize() first.";
    EXPECT_EQ(describe([&] { diarizer.process(); }), text);
    EXPECT_EQ(describe([&] { diarizer.finalizeSession(); }), text);
    EXPECT_EQ(describe([&] { diarizer.processComplete(lowTone(10), std::nullopt, std::nullopt, false, {}); }), text);
    EXPECT_EQ(describe([&] { diarizer.enrollSpeaker(lowTone(10), std::nullopt, "A", false); }), text);
    // Empty input returns null even without models, so the emptiness check has to stay ahead of
    // the model check.
    EXPECT_EQ(diarizer.enrollSpeaker({}, std::nullopt, "A", false), nullptr) << "empty audio is checked first";

    diarizer.initialize(SortformerTestAudio::model("SortformerStream.mlpackage"));
    EXPECT_TRUE(diarizer.isAvailable());
    diarizer.cleanup();
    EXPECT_FALSE(diarizer.isAvailable());
    EXPECT_EQ(describe([&] { diarizer.process(); }), text);
}

// 16,000 samples make 99 mel frames, short of the 104 a first chunk needs. Even when asked to
// finalize, the run must end with an empty timeline and without a progress call.
TEST_F(SortformerDiarizerTest, AShortRecordingRunsNoChunk) {
    auto diarizer = ready();
    int calls = 0;
    const auto timeline = diarizer->processComplete(lowTone(16000), std::nullopt, std::nullopt, true,
                                                   [&](std::int64_t, std::int64_t, std::int64_t) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(diarizer->numFramesProcessed(), 0);
    EXPECT_EQ(timeline->numFrames(), 0);
    EXPECT_FALSE(timeline->hasSegments());
}

TEST_F(SortformerDiarizerTest, AMismatchedModelIsReportedOnce) {
    struct Case {
        const char* model;
        int lines;
    };
    // The three models cover the possible outcomes: embedded values that differ (25 against 6 for
    // chunkLen), values that agree, and none at all. Only a real difference is logged, and it does
    // not stop initialization.
    for (const Case c : {Case{"SortformerStreamMismatch", 1}, Case{"SortformerStreamMetadata", 0}, Case{"SortformerStream", 0}}) {
        SCOPED_TRACE(c.model);
        LogCapture log;
        SortformerDiarizer diarizer;
        diarizer.initialize(models(c.model));
        EXPECT_EQ(occurrences(log.release(),
                              "[ERROR] [Aurivox.SortformerDiarizerPipeline] Sortformer config mismatch \u2014 diarizer "
                              "config does not match the loaded model. This produces incorrect and much slower "
                              "diarization. diarizer(chunkLen=6, leftCtx=1, rightCtx=7, fifoLen=40, spkcacheLen=188) vs "
                              "model(chunkLen=25, leftCtx=1, rightCtx=7, fifoLen=40, spkcacheLen=188). Construct "
                              "SortformerDiarizer with the SortformerConfig matching the model variant."),
                  c.lines);
        EXPECT_TRUE(diarizer.isAvailable()) << "loading goes on either way";
    }
}

TEST_F(SortformerDiarizerTest, EnrolmentNamesTheSlotAndRefusalsPutTheStateBack) {
    auto diarizer = ready();
    {
        LogCapture log;
        EXPECT_EQ(diarizer->enrollSpeaker(lowTone(16367), std::nullopt, "Alice", false), nullptr);
        EXPECT_NE(log.release().find("Failed to enroll speaker named 'Alice': not enough audio was provided. Please "
                                     "provide at least 1.04 seconds of speech."),
                  std::string::npos);
    }
    // 16,368 samples are the least that make one chunk once padded at the end.
    auto shortest = ready();
    const auto first = shortest->enrollSpeaker(lowTone(16368), std::nullopt, std::nullopt, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, std::nullopt);
    EXPECT_EQ(shortest->state().fifoLength, 6);

    const auto alice = diarizer->enrollSpeaker(lowTone(32000), std::nullopt, "Alice", false);
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->index, 0);
    EXPECT_EQ(alice->name, std::optional<std::string>("Alice"));
    // Enrolment runs the voice through the model but then resets the frame count and the timeline,
    // so the recording that follows starts at frame 0. What stays is the speaker's name and the 18
    // FIFO frames, three chunks of 6.
    EXPECT_EQ(diarizer->numFramesProcessed(), 0);
    EXPECT_FALSE(diarizer->timeline()->hasSegments());
    const auto enrolled = diarizer->state();
    EXPECT_EQ(enrolled.fifoLength, 18);

    {
        LogCapture log;
        EXPECT_EQ(diarizer->enrollSpeaker(lowTone(32000), std::nullopt, "Bob", false), nullptr);
        EXPECT_NE(log.release().find("Failed to enroll speaker named 'Bob': diarizer matched existing speaker 'Alice' "
                                     "at index 0 and overwritingAssignedSpeakerName=false"),
                  std::string::npos);
        // By the time the match with Alice is known, the new voice has already been through the
        // model. The state must therefore be restored from a copy, contents as well as length.
        EXPECT_EQ(diarizer->state().fifo, enrolled.fifo) << "the refused voice is not kept";
        EXPECT_EQ(diarizer->state().fifoLength, 18);
    }
    {
        LogCapture log;
        // Silence takes another way to refusal, with no speaker found instead of a taken slot, and
        // must restore the queues just the same.
        EXPECT_EQ(diarizer->enrollSpeaker(std::vector<float>(32000, 0.0f), std::nullopt, std::nullopt, false), nullptr);
        EXPECT_NE(log.release().find("Failed to enroll speaker (no name) because no speech detected"), std::string::npos);
        EXPECT_EQ(diarizer->state().fifoLength, 18);
    }
    {
        LogCapture log;
        const auto bob = diarizer->enrollSpeaker(lowTone(32000), std::nullopt, "Bob", true);
        ASSERT_TRUE(bob);
        EXPECT_EQ(bob->index, 0);
        EXPECT_EQ(bob->name, std::optional<std::string>("Bob"));
        EXPECT_NE(log.release().find("Newly-enrolled speaker named 'Bob' will overwrite the old one named Alice at index 0"),
                  std::string::npos);
        // An accepted enrolment adds to the queue: 18 frames of the first voice plus 18 new ones
        // make 36, still within the capacity of 40, so nothing has moved to the cache.
        EXPECT_EQ(diarizer->state().fifoLength, 36);
    }
    // Right after an enrolment a whole recording keeps the enrolled speaker and the queues.
    const auto timeline = diarizer->processComplete(*toneSamples, std::nullopt, std::nullopt, true, {});
    const auto speakers = timeline->speakers();
    ASSERT_TRUE(speakers.contains(0));
    EXPECT_EQ(speakers.at(0)->name, std::optional<std::string>("Bob"));
    EXPECT_FALSE(SortformerTestAudio::spans(*timeline, 0).empty());
    // After that run, nothing enrolled is kept unless asked.
    const auto fresh = diarizer->processComplete(*toneSamples, std::nullopt, std::nullopt, true, {});
    EXPECT_EQ(fresh->speakers().at(0)->name, std::nullopt);
}

}  // namespace
