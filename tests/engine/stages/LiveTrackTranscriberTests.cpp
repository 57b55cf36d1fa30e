/*
 * Feeds synthetic tones to LiveTrackTranscriber with a scripted recognizer behind it, then checks
 * what reached the callbacks and how many samples the recognizer accepted. The usual path is to
 * make a Heard, a backend and a transcriber, then call start, feed and finish, and to read the
 * results only after finish. The Heard is declared before the transcriber because the callbacks
 * point into it. Two tests at the end cover pcmBuffer, which copies a sample buffer into a PCM
 * buffer.
 */
#include "engine/stages/LiveTrackTranscriber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "support/ScriptedRecognizer.h"

using namespace mirelo;
using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::AVAudioPCMBuffer;
using platform::avfoundation::CMAudioFormatDescription;
using platform::avfoundation::CMSampleBuffer;
using platform::speech::Locale;
using mirelo::testing::ScriptedRecognizer;

namespace {

// Fills each channel with the same sine at a quarter of full scale. The phase advances per frame
// and not per second, so the pitch changes with the rate; the tests compare sample counts or
// copied values and do not depend on it. Only Float32 and Int16 may be asked for, since whatever
// is not Float32 is written through the Int16 pointers.
AVAudioPCMBuffer tone(double rate, unsigned channels, unsigned frames, AVAudioCommonFormat common = AVAudioCommonFormat::pcmFormatFloat32) {
    // The last argument asks for separate channels, not interleaved ones, which is why each
    // channel below has its own pointer.
    auto format = *AVAudioFormat::make(common, rate, channels, false);
    auto buffer = *AVAudioPCMBuffer::make(format, frames);
    // The frames given to make are a capacity; the length says how many of them hold audio.
    buffer.setFrameLength(frames);
    for (unsigned c = 0; c < channels; ++c)
        for (unsigned i = 0; i < frames; ++i) {
            const float value = 0.25f * std::sin(0.03f * static_cast<float>(i));
            if (common == AVAudioCommonFormat::pcmFormatFloat32) {
                buffer.floatChannelData()[c][i] = value;
            } else {
                buffer.int16ChannelData()[c][i] = static_cast<std::int16_t>(value * 32767);
            }
        }
    return buffer;
}

// What the transcriber reported, from its collector thread.
struct Heard {
    // Guards the three lists below. The callbacks lock it because they may run on another thread,
    // and the tests lock it before they read a list.
    std::mutex mutex;
    std::vector<TranscribedSegment> segments;
    std::vector<std::string> partials;
    std::vector<std::string> log;

    // The callback keeps a pointer to this object, so the Heard must live longer than the
    // transcriber that holds the callback. The same goes for onPartial and services.
    LiveTrackTranscriber::SegmentCallback onSegment() {
        return [this](const TranscribedSegment& segment) {
            std::lock_guard lock(mutex);
            segments.push_back(segment);
        };
    }
    LiveTrackTranscriber::PartialCallback onPartial() {
        return [this](const std::string& text) {
            std::lock_guard lock(mutex);
            partials.push_back(text);
        };
    }
    LiveTrackTranscriber::Services services(std::shared_ptr<ScriptedRecognizer> backend) {
        return {std::move(backend), [] { return Locale("en_US"); },
                [this](std::string_view line) {
                    std::lock_guard lock(mutex);
                    // Copies the text, since a string_view does not keep the line alive after the
                    // call.
                    log.emplace_back(line);
                }};
    }
};

struct CapacityCase {
    double analyzerRate;
    double bufferRate;
    unsigned frames;
    unsigned capacity;
};

class LiveCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(LiveCapacity, IsTheRateRatioTimesTheFramesCutToWholeFramesPlus64) {
    const auto& c = GetParam();
    EXPECT_EQ(LiveTrackTranscriber::outputCapacity(c.analyzerRate, c.bufferRate, c.frames), c.capacity);
}

// For 44.1 kHz, 16000 / 44100 × 1024 is 371.5, cut to 371, and 64 more make 435. The last case
// raises the rate: 100 frames become 200, and the capacity is 264.
INSTANTIATE_TEST_SUITE_P(Rates, LiveCapacity,
                         ::testing::Values(CapacityCase{16000, 48000, 4096, 1429}, CapacityCase{16000, 44100, 1024, 435},
                                           CapacityCase{16000, 16000, 160, 224}, CapacityCase{16000, 8000, 100, 264}));

TEST(LiveTrackTranscriber, FinalResultsOnlyWithoutAPartialCallback) {
    Heard heard;
    // The final texts carry white space on purpose. "  hello \n" must arrive as "hello", and the
    // result made only of blanks must give no segment, so two of the three finals are expected.
    auto backend = ScriptedRecognizer::make({.steps = {{0.1, ScriptedRecognizer::volatileResult("hel")},
                                                       {0.2, ScriptedRecognizer::finalResult(0.0, 0.2, "  hello \n")},
                                                       {0.3, ScriptedRecognizer::finalResult(0.2, 0.3, " \t ")}},
                                             .atFinish = {ScriptedRecognizer::finalResult(0.3, 0.5, "bye")}});
    LiveTrackTranscriber live(heard.onSegment(), {}, heard.services(backend));
    ASSERT_TRUE(live.start());
    for (int i = 0; i < 4; ++i) live.feed(tone(48000, 2, 4800));
    live.finish();

    // The script does hold a volatile result; with an empty partial callback the transcriber must
    // not even request that kind.
    EXPECT_EQ(backend->volatileRequested(), false);
    std::lock_guard lock(heard.mutex);
    EXPECT_EQ(heard.segments, (std::vector<TranscribedSegment>{{0.0, 0.2, "hello"}, {0.3, 0.5, "bye"}}));
    EXPECT_TRUE(heard.log.empty());
}

TEST(LiveTrackTranscriber, APartialCallbackAsksForVolatileResults) {
    Heard heard;
    auto backend = ScriptedRecognizer::make({.steps = {{0.05, ScriptedRecognizer::volatileResult(" hel ")},
                                                       {0.1, ScriptedRecognizer::volatileResult("  ")},
                                                       {0.2, ScriptedRecognizer::finalResult(0.0, 0.2, "hello")}}});
    LiveTrackTranscriber live(heard.onSegment(), heard.onPartial(), heard.services(backend));
    ASSERT_TRUE(live.start());
    for (int i = 0; i < 3; ++i) live.feed(tone(16000, 1, 1600));
    live.finish();

    EXPECT_EQ(backend->volatileRequested(), true);
    std::lock_guard lock(heard.mutex);
    // Partial text is trimmed like final text, and the blank one never reaches the callback, so
    // one of the two volatile results is left.
    EXPECT_EQ(heard.partials, std::vector<std::string>{"hel"});
    EXPECT_EQ(heard.segments.size(), 1u);
}

TEST(LiveTrackTranscriber, ConvertsEveryBufferToTheAnalyzersFormat) {
    Heard heard;
    auto backend = ScriptedRecognizer::make({});
    LiveTrackTranscriber live(heard.onSegment(), {}, heard.services(backend));
    ASSERT_TRUE(live.start());
    // 12 × 4096 frames at 48 kHz last 1.024 s, which is 16384 samples at 16 kHz. The lower bound
    // below allows 800 samples, or 50 ms, to remain in the converter.
    for (int i = 0; i < 12; ++i) live.feed(tone(48000, 2, 4096));  // 1.024 s
    live.finish();
    // All of it but what the rate converter still holds (a few tens of milliseconds).
    EXPECT_LE(backend->samplesAccepted(), 16384);
    EXPECT_GT(backend->samplesAccepted(), 16384 - 800);
}

TEST(LiveTrackTranscriber, AFormatChangeMidStreamMakesANewConverter) {
    Heard heard;
    auto backend = ScriptedRecognizer::make({});
    LiveTrackTranscriber live(heard.onSegment(), {}, heard.services(backend));
    ASSERT_TRUE(live.start());
    for (int i = 0; i < 10; ++i) live.feed(tone(48000, 2, 4800));  // 1 s of stereo at 48 kHz
    // Rate, channel count and sample type all change here, so the converter made for the first
    // format cannot go on. The two seconds are 32000 samples at 16 kHz, and the allowance of 1600
    // is 800 for each of the two converters.
    for (int i = 0; i < 10; ++i) live.feed(tone(44100, 1, 4410, AVAudioCommonFormat::pcmFormatInt16));  // 1 s mono
    live.finish();
    // Both seconds arrive; only what each converter still held is lost.
    EXPECT_LE(backend->samplesAccepted(), 32000);
    EXPECT_GT(backend->samplesAccepted(), 32000 - 1600);
}

TEST(LiveTrackTranscriber, FinishReturnsOnlyAfterTheLastFinalResult) {
    // Atomic because the callback may set it on another thread, and declared before the
    // transcriber because the callback refers to it.
    std::atomic<bool> lastDelivered = false;
    Heard heard;
    auto backend = ScriptedRecognizer::make({.atFinish = {ScriptedRecognizer::finalResult(0, 1, "first"),
                                                          ScriptedRecognizer::finalResult(1, 2, "last")}});
    LiveTrackTranscriber live(
        [&](const TranscribedSegment& segment) {
            if (segment.text != "last") return;
            // The pause widens the gap between a result being handed over and its callback
            // returning. A finish that waited only for the handover would return with
            // lastDelivered still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            lastDelivered = true;
        },
        {}, heard.services(backend));
    ASSERT_TRUE(live.start());
    live.feed(tone(16000, 1, 1600));
    live.finish();
    EXPECT_TRUE(lastDelivered);
}

TEST(LiveTrackTranscriber, BuffersBeforeStartAndAfterFinishAreDropped) {
    Heard heard;
    auto backend = ScriptedRecognizer::make({});
    LiveTrackTranscriber live(heard.onSegment(), {}, heard.services(backend));
    // Already at 16 kHz mono, so no rate converter holds samples back and the count can be exact:
    // of three buffers with 1600 frames, only the one between start and finish counts.
    const auto exact = tone(16000, 1, 1600, AVAudioCommonFormat::pcmFormatInt16);
    live.feed(exact);
    ASSERT_TRUE(live.start());
    live.feed(exact);
    live.finish();
    live.feed(exact);
    live.finish();  // a second finish waits for the queue and does nothing else
    EXPECT_EQ(backend->samplesAccepted(), 1600);
    EXPECT_EQ(backend->finishCalls(), 1);
}

struct StartCase {
    // Used as the test's name suffix, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    ScriptedRecognizer::Script script;
    const char* logLine;  // nullptr: nothing logged
};

class LiveStart : public ::testing::TestWithParam<StartCase> {};

// Each cause runs the same sequence: start returns false, and the feed and finish that follow must
// still be harmless and pass no samples on. A recorder can therefore keep calling the transcriber
// without checking whether it started.
TEST_P(LiveStart, FailsWithoutStoppingTheRecording) {
    Heard heard;
    auto backend = ScriptedRecognizer::make(GetParam().script);
    LiveTrackTranscriber live(heard.onSegment(), heard.onPartial(), heard.services(backend));
    EXPECT_FALSE(live.start());
    live.feed(tone(48000, 1, 4800));
    live.finish();  // returns at once
    std::lock_guard lock(heard.mutex);
    if (GetParam().logLine) {
        EXPECT_EQ(heard.log, std::vector<std::string>{GetParam().logLine});
    } else {
        EXPECT_TRUE(heard.log.empty());
    }
    EXPECT_EQ(backend->samplesAccepted(), 0);
}

// A script field that is not named keeps its default, and the defaults allow a start, so each case
// differs only in its cause. ModelsMissing needs two fields, because models that are merely absent
// get installed. A missing locale or audio format ends quietly, while the other two causes log the
// error's own text.
INSTANTIATE_TEST_SUITE_P(
    Causes, LiveStart,
    ::testing::Values(StartCase{"NoLocale", {.locales = {}}, nullptr},
                      StartCase{"NoAudioFormat", {.format = std::nullopt}, nullptr},
                      StartCase{"ModelsMissing",
                                {.assetsInstalled = false, .installSucceeds = false},
                                "live: could not start (Transcription models could not be installed.) — recording "
                                "continues without live transcript"},
                      StartCase{"AnalyzerWillNotStart",
                                {.sessionFails = true},
                                "live: could not start (The speech recognizer failed: scripted start failure) — "
                                "recording continues without live transcript"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveTrackTranscriber, MissingModelsThatInstallLetItStart) {
    Heard heard;
    // The install succeeds by default, so start makes one install call and then carries on.
    auto backend = ScriptedRecognizer::make({.assetsInstalled = false});
    LiveTrackTranscriber live(heard.onSegment(), {}, heard.services(backend));
    EXPECT_TRUE(live.start());
    EXPECT_EQ(backend->installCalls(), 1);
    live.finish();
}

// The stream fails at 0.3 s, while six buffers of 1600 frames at 16 kHz make 0.6 s, so feeding
// continues well past the failure. The segment delivered earlier stays, the one scripted for
// finish must not appear, and the error is logged once.
TEST(LiveTrackTranscriber, AFailingResultStreamIsLoggedAndFeedingGoesOn) {
    Heard heard;
    auto backend = ScriptedRecognizer::make({.steps = {{0.1, ScriptedRecognizer::finalResult(0, 0.1, "before")}},
                                             .atFinish = {ScriptedRecognizer::finalResult(1, 2, "never")},
                                             .failAtSeconds = 0.3});
    LiveTrackTranscriber live(heard.onSegment(), {}, heard.services(backend));
    ASSERT_TRUE(live.start());
    for (int i = 0; i < 6; ++i) live.feed(tone(16000, 1, 1600));
    live.finish();
    std::lock_guard lock(heard.mutex);
    EXPECT_EQ(heard.segments, (std::vector<TranscribedSegment>{{0, 0.1, "before"}}));
    EXPECT_EQ(heard.log,
              std::vector<std::string>{"live: result stream ended (The speech recognizer failed: scripted failure)"});
}

TEST(LiveTrackTranscriber, FeedingFromAnotherThreadDuringFinishIsSafe) {
    Heard heard;
    auto backend = ScriptedRecognizer::make({.atFinish = {ScriptedRecognizer::finalResult(0, 1, "end")}});
    LiveTrackTranscriber live(heard.onSegment(), {}, heard.services(backend));
    ASSERT_TRUE(live.start());
    // Shared between the two threads without a lock, hence atomic, as is the counter.
    std::atomic<bool> stop = false;
    std::atomic<int> fed = 0;
    std::thread capture([&] {
        const auto buffer = tone(48000, 2, 480);
        while (!stop) {
            live.feed(buffer);
            ++fed;
        }
    });
    while (fed < 200) std::this_thread::yield();
    // At least 200 buffers have been fed and the other thread is still feeding, so feed and finish
    // can overlap. The stop flag is set only afterwards, which means finish must return without
    // the feeder pausing first.
    live.finish();
    stop = true;
    capture.join();
    // Finishing again after the late buffers must not deliver the closing segment a second time,
    // which the count below checks.
    live.finish();
    std::lock_guard lock(heard.mutex);
    EXPECT_EQ(heard.segments.size(), 1u);
}

// Uses Int16 stereo, and the copy must keep that format with its channels apart, unlike the
// transcriber's feed path, which converts to the analyzer's format.
TEST(PcmBuffer, CopiesASampleBufferInItsOwnFormat) {
    const auto source = tone(48000, 2, 480, AVAudioCommonFormat::pcmFormatInt16);
    const auto copy = pcmBuffer(CMSampleBuffer::make(source));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->format(), source.format());
    ASSERT_EQ(copy->frameLength(), 480u);
    for (unsigned c = 0; c < 2; ++c)
        for (unsigned i = 0; i < 480; ++i) ASSERT_EQ(copy->int16ChannelData()[c][i], source.int16ChannelData()[c][i]);
}

TEST(PcmBuffer, GivesNothingForWhatCannotBeCopied) {
    // Taken from a real sample buffer so that each case below has one thing wrong. Ten mono
    // Float32 frames need 40 bytes; the last case has 8, enough for only two frames.
    const CMAudioFormatDescription description = *CMSampleBuffer::make(tone(48000, 1, 10)).formatDescription();
    EXPECT_FALSE(pcmBuffer(CMSampleBuffer(description, 0, {})));                       // no samples
    EXPECT_FALSE(pcmBuffer(CMSampleBuffer(std::nullopt, 10, std::vector<std::byte>(40))));  // no description
    EXPECT_FALSE(pcmBuffer(CMSampleBuffer(CMAudioFormatDescription(), 10, std::vector<std::byte>(40))));  // not audio
    EXPECT_FALSE(pcmBuffer(CMSampleBuffer(description, 10, std::vector<std::byte>(8))));  // data cut short
}

}  // namespace
