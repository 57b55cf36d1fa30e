/*
 * Runs the diarizer on synthesised tones at 8 kHz and checks how many frames come out, in which
 * slots, and what state is left behind. Audio is queued by addAudio or process, turned into model
 * chunks of 10 frames (1600 samples, 0.2 s) and written to the timeline, while finalizeSession
 * also drains the context still waiting. The expected counts follow from that chunk size and from
 * the warm-up frames dropped at the start of a stream. Enrolment shares the same front end, model
 * state and timeline, so its tests compare a full picture of all three before and after a refused
 * or failed call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "LSEENDTestSupport.h"
#include "aurivox/diarizer/lseend/LSEENDDiarizer.h"
#include "aurivox/diarizer/lseend/LSEENDError.h"
#include "aurivox/shared/AudioConverterError.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace aurivox {
namespace {

using platform::coreml::MLComputeUnits;
using testing::lseendBundle;
using testing::mainChunkSamples;
using testing::soxAudio;
using testing::values;

// Samples that make exactly n ready chunks of the main record: n + 1 audio chunks (the mel
// queue's right context needs the frames of one more) and the audio chunk's right context.
std::size_t samplesForChunks(std::size_t n) { return (n + 1) * mainChunkSamples + 48; }

// A call that returns normally is reported by ADD_FAILURE, which does not throw and so cannot be
// mistaken for the expected error. An exception of another type is not caught here and fails the
// test through gtest.
void expectNotInitialized(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "ran without a model";
    } catch (const LSEENDError& error) {
        EXPECT_EQ(error.errorCase(), LSEENDError::Case::notInitialized);
    }
}

class LSEENDDiarizerTest : public ::testing::Test {
protected:
    // Opens the bundle anew on each call, so tests that need a model do not share one. The name
    // picks the variant, such as the one with a longer warm-up.
    static std::shared_ptr<LSEENDModel> open(const std::string& name = "lseend") {
        return LSEENDModel::open(lseendBundle(name), MLComputeUnits::cpuOnly);
    }

    // Everything an enrolment must leave as it was when it gives nothing.
    struct Observed {
        std::vector<float> state;
        std::vector<float> audio, mel, mean;
        std::int64_t cmnCount, maskEnd, framesFed, frames;
        std::vector<std::tuple<std::int64_t, std::optional<std::string>, std::int64_t>> speakers;
        // Member-wise and exact, floats included: an undone enrolment has to give back the same
        // values, not close ones.
        bool operator==(const Observed&) const = default;
    };
    // Gathers state from the session, its snapshot and the timeline, so two results can be
    // compared around a call that should change nothing.
    Observed observe(const LSEENDDiarizer& d) {
        auto snapshot = d.session()->takeSnapshot();
        // Aggregate initialisation goes by position and the four integers share a type, so
        // swapping two of them, here or in the struct, would still compile. Keep both orders the
        // same.
        Observed o{values(d.session()->input()->state()), snapshot.audioQueue.buffer(), snapshot.melQueue.buffer(),
                   snapshot.cmnMean, snapshot.cmnCount, snapshot.decoderMaskEnd, d.framesFedToModel(),
                   d.numFramesProcessed(), {}};
        // The tuples are stored in iteration order, and equality depends on that order as well as
        // on slot, name and segment count.
        for (const auto& [slot, speaker] : d.timeline()->speakers()) {
            o.speakers.emplace_back(slot, speaker->name, speaker->segmentCount());
        }
        return o;
    }

    // Tones of 1.6 s between 0.4 s of silence, made once for all the tests.
    static const std::vector<float>& tone(int frequency) {
        // Function-local statics are built on first use and live to the end of the program, which
        // is what lets the fixture hold plain references to them. With the padding a tone lasts
        // 2.4 s: 19200 samples, or 120 model frames.
        static const std::vector<float> lowTone = soxAudio(8000, 1.6, "sine 300 vol 0.5 fade 0.05 1.6 0.05 pad 0.4 0.4");
        static const std::vector<float> highTone = soxAudio(8000, 1.6, "sine 2500 vol 0.5 fade 0.05 1.6 0.05 pad 0.4 0.4");
        // Any frequency other than 300 gives the high tone.
        return frequency == 300 ? lowTone : highTone;
    }
    const std::vector<float>& low = tone(300);
    const std::vector<float>& high = tone(2500);
};

TEST_F(LSEENDDiarizerTest, WithoutAModelNothingRuns) {
    LSEENDDiarizer diarizer;
    EXPECT_FALSE(diarizer.isAvailable());
    // Before a model is set the timeline already exists, with one slot and 0.1 s frames as
    // placeholders.
    EXPECT_EQ(diarizer.timeline()->config(), DiarizerTimelineConfig::makeDefault(1, 0.1f));
    EXPECT_FALSE(diarizer.targetSampleRate());
    EXPECT_FALSE(diarizer.modelFrameHz());
    EXPECT_FALSE(diarizer.numSpeakers());
    diarizer.addAudio(std::vector<float>{}, std::nullopt);  // nothing to add, nothing checked
    const std::vector<float> one{0.5f};
    expectNotInitialized([&] { diarizer.addAudio(one, std::nullopt); });
    expectNotInitialized([&] { diarizer.process(); });
    expectNotInitialized([&] { diarizer.finalizeSession(); });
    expectNotInitialized([&] { diarizer.processComplete(one, std::nullopt, std::nullopt, true, {}); });
    expectNotInitialized([&] { diarizer.enrollSpeaker(one, std::nullopt, "Ada", false); });
    // None of the refused calls above may have advanced the stream.
    EXPECT_EQ(diarizer.numFramesProcessed(), 0);
}

TEST_F(LSEENDDiarizerTest, TheTimelineTakesTheModelsSlotsAndFrames) {
    // Seven slots and 0.5 s frames differ from the model's on purpose: initialize must replace
    // both with 3 and 0.02 s, yet keep the caller's onset threshold.
    auto config = DiarizerTimelineConfig::makeDefault(7, 0.5f);
    config.onsetThreshold = 0.7f;
    LSEENDDiarizer diarizer(config);
    diarizer.initialize(open());
    EXPECT_TRUE(diarizer.isAvailable());
    EXPECT_EQ(diarizer.timeline()->config().numSpeakers, 3);
    EXPECT_EQ(diarizer.timeline()->config().frameDurationSeconds, 0.02f);
    EXPECT_EQ(diarizer.timeline()->config().onsetThreshold, 0.7f);
    EXPECT_EQ(diarizer.targetSampleRate(), 8000);
    EXPECT_EQ(diarizer.numSpeakers(), 3);
    // The frame length is a float widened to double, so the rate is about 50.000001 and not 50.
    // The exact comparison holds only if the expected value is worked out the same way.
    EXPECT_EQ(diarizer.modelFrameHz(), 1.0 / static_cast<double>(0.02f));

    diarizer.cleanup();
    EXPECT_FALSE(diarizer.isAvailable());
    EXPECT_FALSE(diarizer.numSpeakers());
    EXPECT_EQ(diarizer.timeline()->config().numSpeakers, 3);  // left for the caller to read
    const std::vector<float> one{0.5f};
    expectNotInitialized([&] { diarizer.addAudio(one, std::nullopt); });
}

TEST_F(LSEENDDiarizerTest, TheFirstChunkOfAStreamDropsTheWarmup) {
    LSEENDDiarizer diarizer(open());
    // 3 × 1600 + 48 = 4848 samples, enough for two chunks and no third.
    const std::span<const float> audio = std::span<const float>(low).first(samplesForChunks(2));
    const auto update = diarizer.process(audio, std::nullopt);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->chunkResult.finalizedFrameCount, 7 + 10);  // both chunks in one update
    EXPECT_EQ(update->chunkResult.tentativeFrameCount, 0);
    EXPECT_EQ(diarizer.numFramesProcessed(), 17);
    // Frames fed include the warm-up, frames processed do not: 20 against 20 − 3 = 17.
    EXPECT_EQ(diarizer.framesFedToModel(), 20);

    diarizer.reset();
    EXPECT_EQ(diarizer.numFramesProcessed(), 0);
    EXPECT_TRUE(diarizer.timeline()->speakers().empty());
    diarizer.addAudio(std::span<const float>(low).first(samplesForChunks(1)), std::nullopt);
    // A reset also restarts the warm-up, so the first chunk gives 7 frames again, not 10.
    EXPECT_EQ(diarizer.process()->chunkResult.finalizedFrameCount, 7);

    // With less audio than one more chunk nothing happens.
    diarizer.addAudio(std::span<const float>(low).subspan(samplesForChunks(1), 100), std::nullopt);
    EXPECT_FALSE(diarizer.process());
    EXPECT_EQ(diarizer.numFramesProcessed(), 7);
}

TEST_F(LSEENDDiarizerTest, WarmupLongerThanAChunkSpansChunks) {
    LSEENDDiarizer diarizer(open("lseend_delay12"));
    diarizer.process(std::span<const float>(low).first(samplesForChunks(3)), std::nullopt);
    // A warm-up of 12 frames takes all 10 of the first chunk and 2 of the second, leaving 0, 8 and
    // 10.
    EXPECT_EQ(diarizer.numFramesProcessed(), 0 + 8 + 10);
}

TEST_F(LSEENDDiarizerTest, FinalizingTwiceDoesNothingTheSecondTime) {
    LSEENDDiarizer diarizer(open());
    diarizer.addAudio(low, std::nullopt);
    diarizer.process();
    const auto update = diarizer.finalizeSession();
    ASSERT_TRUE(update);
    EXPECT_TRUE(diarizer.isFinalized());
    const std::int64_t frames = diarizer.numFramesProcessed();
    // The silence drain brings the audio's frames out (the stand-in's output does not lag, so
    // the warm-up frames dropped at the start are the only ones missing at the end).
    EXPECT_GE(frames, static_cast<std::int64_t>(low.size()) / 160 - 3);
    // Asserted first because at(0) below needs the slot to exist.
    ASSERT_TRUE(diarizer.timeline()->speakers().contains(0));
    const auto segments = diarizer.timeline()->speakers().at(0)->segmentCount();

    diarizer.addAudio(high, std::nullopt);  // audio may still come, but nothing more is finalised
    EXPECT_FALSE(diarizer.finalizeSession());
    EXPECT_EQ(diarizer.numFramesProcessed(), frames);
    EXPECT_EQ(diarizer.timeline()->speakers().at(0)->segmentCount(), segments);
}

TEST_F(LSEENDDiarizerTest, ToneBandsLandInTheirSlots) {
    LSEENDDiarizer diarizer(open());
    std::vector<float> both = low;
    both.insert(both.end(), high.begin(), high.end());
    // The high tone's recording starts at 2.4 s, after the whole of the low one, and its own 0.4 s
    // of silence puts the tone at 2.8 s.
    const auto timeline = diarizer.processComplete(both, std::nullopt, std::nullopt, true, {});
    const auto speakers = timeline->speakers();
    ASSERT_TRUE(speakers.contains(0));
    ASSERT_TRUE(speakers.contains(1));
    const auto lowSegment = speakers.at(0)->finalizedSegments().front();
    const auto highSegment = speakers.at(1)->finalizedSegments().back();
    // The low tone plays from 0.4 s to 2.0 s, the high one from 2.8 s to 4.4 s.
    EXPECT_NEAR(lowSegment.startTime(), 0.4, 0.15);
    // The inner edges get loose bounds: each segment just has to stay out of the other tone's
    // time.
    EXPECT_LT(lowSegment.endTime(), 2.8);
    EXPECT_GT(highSegment.startTime(), 2.0);
    EXPECT_NEAR(highSegment.endTime(), 4.4, 0.3);
    EXPECT_TRUE(diarizer.isFinalized());
}

// The third argument decides whether the timeline's speakers survive the start of a run. Left
// empty, the choice depends on the timeline: one with segments is cleared, while one holding just
// enrolled speakers is kept, as the enrolment test shows. True keeps them in either case.
TEST_F(LSEENDDiarizerTest, ASecondWholeRunStartsCleanUnlessAskedToKeep) {
    LSEENDDiarizer diarizer(open());
    diarizer.processComplete(low, std::nullopt, std::nullopt, true, {});
    const auto first = diarizer.timeline()->speakers().at(0);
    diarizer.processComplete(low, std::nullopt, std::nullopt, true, {});
    ASSERT_TRUE(diarizer.timeline()->speakers().contains(0));
    EXPECT_NE(diarizer.timeline()->speakers().at(0)->id(), first->id());  // the timeline had segments

    const auto second = diarizer.timeline()->speakers().at(0);
    diarizer.processComplete(low, std::nullopt, true, true, {});
    EXPECT_EQ(diarizer.timeline()->speakers().at(0)->id(), second->id());
}

TEST_F(LSEENDDiarizerTest, ProgressCountsChunksOfSamples) {
    LSEENDDiarizer diarizer(open());
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> calls;
    diarizer.processComplete(std::span<const float>(low).first(samplesForChunks(3)), std::nullopt, std::nullopt, false,
                             [&](std::int64_t done, std::int64_t total, std::int64_t chunks) {
                                 calls.emplace_back(done, total, chunks);
                             });
    // Of the 4 × 1600 + 48 = 6448 samples given, progress counts the 4800 that become chunks. The
    // remaining 1648 serve as right context and are left out of the total.
    const std::int64_t c = mainChunkSamples;
    EXPECT_EQ(calls, (std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>>{
                         {c, 3 * c, 1}, {2 * c, 3 * c, 2}, {3 * c, 3 * c, 3}}));
    // With the fourth argument false the run leaves the session open, so more audio can follow.
    EXPECT_FALSE(diarizer.isFinalized());
}

TEST_F(LSEENDDiarizerTest, AChunkRunFailingPartWayKeepsTheChunksItCompleted) {
    LSEENDDiarizer diarizer(open());
    const auto failOnSecond = [](std::int64_t, std::int64_t, std::int64_t chunks) {
        // Progress is reported once a chunk's frames are in the timeline, so throwing at the
        // second call still leaves 7 + 10 frames there.
        if (chunks == 2) throw std::runtime_error("stopped");
    };
    EXPECT_THROW(diarizer.processComplete(std::span<const float>(low).first(samplesForChunks(3)), std::nullopt,
                                          std::nullopt, false, failOnSecond),
                 std::runtime_error);
    EXPECT_EQ(diarizer.numFramesProcessed(), 7 + 10);
    // The stream goes on from there: the third chunk follows at frame 17.
    const auto update = diarizer.process();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->chunkResult.startFrame, 17);
    EXPECT_EQ(diarizer.numFramesProcessed(), 27);
}

TEST_F(LSEENDDiarizerTest, WholeFilesAreReadAtTheModelsRate) {
    mirelo::testing::TempDir folder;
    const auto wav = folder / "tone.wav";
    mirelo::testing::AudioTools::synth(wav, 48000, 1, 1.6, "sine 300 vol 0.5 pad 0.4 0.4");
    LSEENDDiarizer diarizer(open());
    // The overload for files takes no source rate. The 48 kHz file must come out at the length of
    // 2.4 s of audio, 120 frames less the 3 of warm-up.
    const auto timeline = diarizer.processComplete(wav, std::nullopt, true, {});
    EXPECT_GE(timeline->numFinalizedFrames(), 2.4 / 0.02 - 3);
    ASSERT_TRUE(timeline->speakers().contains(0));
    EXPECT_NEAR(timeline->speakers().at(0)->finalizedSegments().front().startTime(), 0.4, 0.15);

    // A file that cannot be read fails after the run has started afresh.
    EXPECT_ANY_THROW(diarizer.processComplete(folder / "missing.wav", std::nullopt, true, {}));
    EXPECT_EQ(diarizer.numFramesProcessed(), 0);
}

TEST_F(LSEENDDiarizerTest, EnrolmentNamesTheSlotTheVoiceLandsIn) {
    LSEENDDiarizer diarizer(open());
    // The audio is run through the model to find the slot, then frames and segments are cleared
    // and the speaker stays in the timeline.
    const auto ada = diarizer.enrollSpeaker(low, std::nullopt, "Ada", false);
    ASSERT_NE(ada, nullptr);
    EXPECT_EQ(ada->index, 0);
    EXPECT_EQ(ada->name, "Ada");
    EXPECT_EQ(diarizer.numFramesProcessed(), 0);  // the timeline starts again
    EXPECT_FALSE(ada->hasSegments());
    EXPECT_EQ(diarizer.framesFedToModel(), 0);

    // Without a name: the slot's speaker, created as it was empty, with no name.
    const auto unnamed = diarizer.enrollSpeaker(soxAudio(16000, 1.6, "sine 2500 vol 0.5 fade 0.05 1.6 0.05 pad 0.4 0.4"), 16000.0,
                                                std::nullopt, false);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->index, 1);
    EXPECT_FALSE(unnamed->name);

    // The first whole run keeps the enrolled speakers.
    diarizer.processComplete(low, std::nullopt, std::nullopt, true, {});
    EXPECT_EQ(diarizer.timeline()->speakers().at(0)->id(), ada->id());
    EXPECT_EQ(diarizer.timeline()->speakers().at(0)->name, "Ada");
    // The pointer returned by enrolment still refers to the timeline's speaker, so the run's
    // segments show up through it.
    EXPECT_TRUE(ada->hasSegments());
}

TEST_F(LSEENDDiarizerTest, ANamedSlotIsRenamedOnlyWhenAllowed) {
    LSEENDDiarizer diarizer(open());
    const auto ada = diarizer.enrollSpeaker(low, std::nullopt, "Ada", false);
    ASSERT_NE(ada, nullptr);
    // Puts the stream in the middle of some audio, so that the comparison below covers queues and
    // state that are really in use.
    diarizer.process(std::span<const float>(high).first(samplesForChunks(2)), std::nullopt);
    const auto before = observe(diarizer);

    // The low tone lands in slot 0 again, which already bears a name. Without leave to overwrite,
    // the result is null.
    EXPECT_EQ(diarizer.enrollSpeaker(low, std::nullopt, "Bob", false), nullptr);
    EXPECT_EQ(observe(diarizer), before);  // exactly as before: front end, state, timeline
    EXPECT_EQ(ada->name, "Ada");

    const auto bob = diarizer.enrollSpeaker(low, std::nullopt, "Bob", true);
    ASSERT_NE(bob, nullptr);
    // Renaming keeps the speaker and its id; only the name changes.
    EXPECT_EQ(bob->id(), ada->id());
    EXPECT_EQ(bob->name, "Bob");
}

TEST_F(LSEENDDiarizerTest, EnrolmentWithoutSpeechOrWithAnErrorChangesNothing) {
    LSEENDDiarizer diarizer(open());
    diarizer.process(std::span<const float>(low).first(samplesForChunks(3)), std::nullopt);
    const auto before = observe(diarizer);

    const std::vector<float> silence = std::vector<float>(8000, 0.0f);
    EXPECT_EQ(diarizer.enrollSpeaker(silence, std::nullopt, "Ada", false), nullptr);
    EXPECT_EQ(observe(diarizer), before);

    // A source rate the converter refuses fails the enrolment after the stream was drained;
    // the drain is undone with everything else.
    EXPECT_THROW(diarizer.enrollSpeaker(high, -8000.0, "Ada", false), AudioConverterError);
    EXPECT_EQ(observe(diarizer), before);
    // Carries on at the sample where the first call stopped. One chunk's worth of samples gives
    // exactly 10 more frames, with no second warm-up, as long as the queued context survived both
    // enrolments: 7 + 20 + 10 = 37.
    diarizer.process(std::span<const float>(low).subspan(samplesForChunks(3), mainChunkSamples), std::nullopt);
    EXPECT_EQ(diarizer.numFramesProcessed(), 7 + 20 + 10);
}

}  // namespace
}  // namespace aurivox
