// The file and live transcribers over the real recognizer. Its words are weak on synthetic
// speech, so only timing, order and the shape of the results are checked, never the words.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/stages/LiveTrackTranscriber.h"
#include "engine/stages/SpeechTranscriberEngine.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::avfoundation::AVAudioFile;
using platform::avfoundation::AVAudioPCMBuffer;
using platform::foundation::Text;
using platform::foundation::Url;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

const std::vector<std::string> phrases{"good morning everyone and welcome to the meeting",
                                       "the budget review starts at noon", "thank you all for coming today"};

TEST(PocketSphinxTranscription, PhrasesBetweenPausesGiveTimedSegmentsInOrder) {
    TempDir dir;
    AudioTools::speakWithPauses(dir / "talk.wav", phrases, 1.0, "en", 22050);
    const double length = AudioTools::probeDuration(dir / "talk.wav");

    const auto segments = SpeechTranscriberEngine().transcribeSegments(dir / "talk.wav", "", {});
    ASSERT_GE(segments.size(), 2u);
    double previousEnd = 0;
    for (const auto& segment : segments) {
        EXPECT_FALSE(segment.text.empty());
        EXPECT_EQ(segment.text, Text::trimmed(segment.text));
        EXPECT_GE(segment.start, previousEnd - 1e-9);
        EXPECT_GT(segment.end, segment.start);
        EXPECT_LE(segment.end, length + 1e-6);
        previousEnd = segment.end;
    }
    // The first phrase is heard near the start and the last near the end.
    EXPECT_LT(segments.front().start, 1.0);
    EXPECT_GT(segments.back().end, length - 2.5);
}

TEST(PocketSphinxTranscription, SilenceIsNoSpeechDetected) {
    TempDir dir;
    AudioTools::synth(dir / "quiet.wav", 16000, 1, 3, "sine 440 vol 0");
    EXPECT_EQ(SpeechTranscriberEngine().transcribe(dir / "quiet.wav", "", {}), "[no speech detected]");
}

TEST(PocketSphinxTranscription, LiveSpeechFedInRealTimeGivesPartialsAndSegmentsWhileFeeding) {
    TempDir dir;
    AudioTools::speakWithPauses(dir / "talk.wav", {phrases[0], phrases[1]}, 1.0, "en", 48000);
    auto file = AVAudioFile::forReading(Url::fileURL(dir / "talk.wav"));

    std::mutex mutex;
    std::vector<TranscribedSegment> segments;
    std::atomic<int> partials = 0;
    std::atomic<bool> feeding = true;
    std::atomic<int> heardWhileFeeding = 0;
    LiveTrackTranscriber live(
        [&](const TranscribedSegment& segment) {
            std::lock_guard lock(mutex);
            segments.push_back(segment);
            if (feeding) ++heardWhileFeeding;
        },
        [&](const std::string& text) {
            EXPECT_FALSE(text.empty());
            ++partials;
            if (feeding) ++heardWhileFeeding;
        });
    ASSERT_TRUE(live.start());

    // 100 ms capture buffers, at the pace of a microphone.
    constexpr unsigned chunk = 4800;
    auto buffer = *AVAudioPCMBuffer::make(file.processingFormat(), chunk);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        file.read(buffer, chunk);
        if (buffer.frameLength() == 0) break;
        live.feed(buffer);
        next += std::chrono::milliseconds(100);
        std::this_thread::sleep_until(next);
    }
    feeding = false;
    live.finish();

    EXPECT_GT(partials.load(), 0);
    EXPECT_GT(heardWhileFeeding.load(), 0);
    std::lock_guard lock(mutex);
    ASSERT_FALSE(segments.empty());
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_FALSE(segments[i].text.empty());
        EXPECT_GT(segments[i].end, segments[i].start);
        if (i > 0) {
            EXPECT_GE(segments[i].start, segments[i - 1].end - 1e-9);
        }
    }
}

// The segments a live transcriber gives for the file, fed in capture-sized buffers as fast as
// it takes them.
std::vector<TranscribedSegment> quietLeadLiveSegments(const std::filesystem::path& wav) {
    auto file = AVAudioFile::forReading(Url::fileURL(wav));
    std::mutex mutex;
    std::vector<TranscribedSegment> segments;
    LiveTrackTranscriber live([&](const TranscribedSegment& segment) {
        std::lock_guard lock(mutex);
        segments.push_back(segment);
    });
    EXPECT_TRUE(live.start());
    constexpr unsigned chunk = 4800;
    for (;;) {
        auto buffer = *AVAudioPCMBuffer::make(file.processingFormat(), chunk);
        file.read(buffer, chunk);
        if (buffer.frameLength() == 0) break;
        live.feed(buffer);
    }
    live.finish();
    std::lock_guard lock(mutex);
    return segments;
}

// A call's other side is silent (the sound server gives digital silence) until it speaks: its
// words are those of the same speech at the start of a track, on the file path and the live
// one, at the same moments moved by the silence.
// The speech is at the recognizer's own rate: a rate conversion rounds a sample a step up or
// down depending on where it falls in the converter's blocks, so speech after a lead would not
// reach the recognizer as the same samples, and on synthetic speech a one-step difference can
// change its words, differently from one processor to another.
TEST(PocketSphinxTranscription, SpeechAfterSilenceIsTranscribedAsAtTheStartOnTheFileAndLivePaths) {
    TempDir dir;
    AudioTools::speak(dir / "piece.wav", phrases[1] + std::string(", ") + phrases[2], "en+f2", 16000);
    const double lead = 6.25;
    AudioTools::run("sox " + AudioTools::quoted(dir / "piece.wav") + " " + AudioTools::quoted(dir / "at-start.wav") +
                    " pad 0 1");
    AudioTools::run("sox " + AudioTools::quoted(dir / "piece.wav") + " " + AudioTools::quoted(dir / "after.wav") +
                    " pad " + std::to_string(lead) + " 1");
    const auto expectShifted = [&](const std::vector<TranscribedSegment>& heard,
                                   const std::vector<TranscribedSegment>& atStart, const char* path) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(atStart.empty());
        ASSERT_EQ(heard.size(), atStart.size());
        for (std::size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].text, atStart[i].text);
            EXPECT_NEAR(heard[i].end, atStart[i].end + lead, 1e-3);
            if (atStart[i].start > 0) {
                EXPECT_NEAR(heard[i].start, atStart[i].start + lead, 1e-3);
            }
        }
    };
    expectShifted(SpeechTranscriberEngine().transcribeSegments(dir / "after.wav", "", {}),
                  SpeechTranscriberEngine().transcribeSegments(dir / "at-start.wav", "", {}), "file");
    expectShifted(quietLeadLiveSegments(dir / "after.wav"), quietLeadLiveSegments(dir / "at-start.wav"), "live");
}

}  // namespace
