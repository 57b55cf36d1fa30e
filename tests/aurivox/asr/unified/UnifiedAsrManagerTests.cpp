/*
 * Tests the offline recognizer, which cuts a clip into overlapping windows, decodes them and
 * merges the tokens into one text with clip-wide times. Clips of known length place tones inside
 * one window or in an overlap, to show that nothing is lost or doubled. The same engine also
 * offers the streaming calls, but there it just collects samples until finish() transcribes them
 * all. Models must be loaded before either route is used on audio.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UnifiedTestSupport.h"
#include "aurivox/asr/parakeet/unified/UnifiedAsrManager.h"
#include "aurivox/shared/ASRError.h"

using namespace aurivox;
using aurivox::testing::floatBuffer;
using aurivox::testing::unifiedSet;
using aurivox::testing::unifiedToneAudio;

namespace {

std::unique_ptr<UnifiedAsrManager> loadedOffline() {
    auto engine = std::make_unique<UnifiedAsrManager>(std::nullopt, UnifiedConfig::offline15s(),
                                                      UnifiedEncoderPrecision::int8);
    engine->loadModels(unifiedSet());
    return engine;
}

// Rounds start times to hundredths so they can be compared with == against literals. Frame times
// are multiples of 0.08 s, so no information is lost: frame 127 becomes exactly 10.16 whatever
// small error the multiplication left.
std::vector<std::pair<int, double>> unifiedAsrManagerEmitted(const std::vector<TokenTiming>& timings) {
    std::vector<std::pair<int, double>> result;
    for (const auto& timing : timings) result.emplace_back(timing.tokenId, std::round(timing.startTime * 100) / 100);
    return result;
}

// Exactly `samples` samples of the tones.
std::vector<float> clip(std::vector<aurivox::testing::UnifiedTone> pieces, std::size_t samples) {
    // Fills the rest of the clip with silence. The pieces must not be longer than the clip, or the
    // filler's length would turn negative. For 230,000 samples (14.375 s) and 10.32 s of pieces it
    // is 4.055 s; the resize then settles a sample lost to rounding.
    double seconds = 0;
    for (const auto& piece : pieces) seconds += piece.seconds;
    pieces.push_back({0, static_cast<double>(samples) / 16000.0 - seconds});
    auto audio = unifiedToneAudio(pieces);
    audio.resize(samples, 0.0f);
    return audio;
}

TEST(UnifiedAsrManagerTest, OneWindowForAClipThatFitsAndTwoForOneThatDoesNot) {
    auto engine = loadedOffline();
    EXPECT_EQ(engine->displayName(), "Parakeet Unified 0.6B (offline 15s batch)");
    const auto oneWindow = engine->transcribeWithTimings(clip({{0, 2.0}, {300, 0.16}, {0, 8.0}, {450, 0.16}}, 230000));
    EXPECT_EQ(oneWindow.text, "t300 t450");
    // 230,000 samples fit into one window of 239,360. The second tone starts at 2.0 + 0.16 + 8.0 =
    // 10.16 s.
    EXPECT_EQ(unifiedAsrManagerEmitted(oneWindow.tokenTimings), (std::vector<std::pair<int, double>>{{300, 2.0}, {450, 10.16}}));

    // 240,000 samples: windows at 0 and 207,360; a tone in their overlap comes out once.
    const auto twoWindows = engine->transcribeWithTimings(clip({{0, 2.0}, {300, 0.16}, {0, 11.84}, {450, 0.16}}, 240000));
    EXPECT_EQ(twoWindows.text, "t300 t450");
    // The overlap runs from 12.96 s to 14.96 s, so both windows hear the tone at 14.0 s. In the
    // second window it sits at frame 13, and 162 + 13 = 175 is the same clip frame the first
    // window reports, which lets the merge drop one of them.
    EXPECT_EQ(unifiedAsrManagerEmitted(twoWindows.tokenTimings), (std::vector<std::pair<int, double>>{{300, 2.0}, {450, 14.0}}));
}

TEST(UnifiedAsrManagerTest, TimestampsAreClipWide) {
    auto engine = loadedOffline();
    // 30 s: windows at 0, 207,360 and 414,720 (frames 0, 162 and 324). 20.0 s lies only in the
    // second window (its frame 88), 27.04 s in the overlap of the second and third.
    const auto result = engine->transcribeWithTimings(
        clip({{0, 4.0}, {300, 0.16}, {0, 15.84}, {450, 0.16}, {0, 6.88}, {600, 0.16}}, 480000));
    EXPECT_EQ(result.text, "t300 t450 t600");
    // Frames within a window are shifted by the window's start: 162 + 88 = 250 gives 20.0 s. The
    // tone at 27.04 s is clip frame 338, which is frame 176 of the second window and frame 14 of
    // the third.
    EXPECT_EQ(unifiedAsrManagerEmitted(result.tokenTimings), (std::vector<std::pair<int, double>>{{300, 4.0}, {450, 20.0}, {600, 27.04}}));
    for (const auto& timing : result.tokenTimings) EXPECT_FLOAT_EQ(timing.confidence, aurivox::testing::unifiedTokenProb);
    // Each call stands alone: the same clip gives the same text.
    EXPECT_EQ(engine->transcribe(clip({{0, 4.0}, {300, 0.16}, {0, 15.84}, {450, 0.16}, {0, 6.88}, {600, 0.16}}, 480000)),
              "t300 t450 t600");
}

TEST(UnifiedAsrManagerTest, TokenTimingsPullBackOverlapsAndEndAtTheClip) {
    const UnifiedAsrManager::Vocabulary pieces{{1, "\u2581a"}, {2, "b"}, {3, "\u2581c"}};
    // Each entry begins with the token id, its frame and its confidence. Two tokens share frame
    // 10, and the last one, at frame 12, would run from 0.96 s to 1.04 s, past the clip's end at
    // 1.0 s.
    const std::vector<ChunkToken> merged{{1, 10, 0.5f, 0}, {2, 10, 0.6f, 0}, {9, 11, 0.1f, 0}, {3, 12, 0.7f, 0}};
    const auto timings = UnifiedAsrManager::tokenTimings(merged, 0.08, pieces, 1.0);
    ASSERT_EQ(timings.size(), 3u) << "an id without a piece is skipped";
    EXPECT_EQ(timings[0].token, " a");
    EXPECT_DOUBLE_EQ(timings[0].endTime, timings[0].startTime) << "pulled back to the next start at the same frame";
    EXPECT_EQ(timings[1].token, "b");
    EXPECT_NEAR(timings[1].endTime, 0.88, 1e-12);
    EXPECT_NEAR(timings[2].startTime, 0.96, 1e-12);
    EXPECT_DOUBLE_EQ(timings[2].endTime, 1.0) << "cut to the clip's end";
    // Never before its own start.
    const auto late = UnifiedAsrManager::tokenTimings({{3, 20, 1, 0}}, 0.08, pieces, 1.0);
    // This token starts at 1.6 s, after the clip's end. Cutting its end to 1.0 s would give a
    // negative length, so the end stops at the start.
    EXPECT_NEAR(late[0].endTime, 1.6, 1e-12);
    // Without a clip length nothing is cut and the token keeps its full frame: 1.6 + 0.08 = 1.68.
    EXPECT_NEAR(UnifiedAsrManager::tokenTimings({{3, 20, 1, 0}}, 0.08, pieces, std::nullopt)[0].endTime, 1.68, 1e-12);
}

TEST(UnifiedAsrManagerTest, TheStreamingProtocolBuffersUntilFinish) {
    auto engine = loadedOffline();
    std::vector<std::string> heard;
    engine->setPartialTranscriptCallback([&](const std::string& text) { heard.push_back(text); });
    EXPECT_EQ(engine->transcribe(std::vector<float>{}), "") << "an empty clip has no windows";
    EXPECT_EQ(engine->finish(), "");
    // The two calls on no audio lead to a single report, and it is made even though the text is
    // empty.
    EXPECT_EQ(heard, (std::vector<std::string>{""}));

    const auto audio = unifiedToneAudio({{0, 1.0}, {300, 0.16}, {0, 1.0}});
    // The split falls at 1.0 s, right where the tone begins, so the buffers must be joined without
    // a gap.
    engine->appendAudio(floatBuffer(std::vector<float>(audio.begin(), audio.begin() + 16000)));
    engine->appendAudio(floatBuffer(std::vector<float>(audio.begin() + 16000, audio.end())));
    engine->processBufferedAudio();
    EXPECT_EQ(engine->getPartialTranscript(), "");
    EXPECT_EQ(engine->bufferedSampleCount(), audio.size());
    EXPECT_EQ(engine->finish(), "t300");
    EXPECT_EQ(engine->bufferedSampleCount(), 0u);
    EXPECT_EQ(engine->getPartialTranscript(), "t300");
    EXPECT_EQ(heard.back(), "t300");
    // finish() again on new audio, without a reset.
    engine->appendAudio(floatBuffer(unifiedToneAudio({{0, 1.0}, {450, 0.16}, {0, 1.0}})));
    // The new text replaces the old one and is not appended to it, because the first finish()
    // emptied the buffer.
    EXPECT_EQ(engine->finish(), "t450");
    engine->reset();
    EXPECT_EQ(engine->getPartialTranscript(), "");

    // Drops the models, so decoding throws from here on, while appending still works. The samples
    // survive the failed finish().
    engine->cleanup();
    engine->appendAudio(floatBuffer(audio));
    EXPECT_THROW(engine->finish(), ASRError);
    EXPECT_EQ(engine->bufferedSampleCount(), audio.size()) << "a failed finish keeps the buffer";
    EXPECT_THROW(engine->transcribeWithTimings(audio), ASRError);
}

}  // namespace
