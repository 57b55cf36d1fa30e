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

}  // namespace
