/*
 * Plays generated tones through a test sound daemon and checks the player from three sides: what
 * it reports, what a recording of the output hears, and what its delegate is told. The fixture
 * supplies the daemon, a folder for the tone and the finish counter, and tests wait on that
 * counter because finishes arrive from another thread. Two further tests do without the fixture
 * and cover files that cannot be opened and a missing server.
 */
#include "platform/avfoundation/AVAudioPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/avfoundation/AVFoundationError.h"
#include "support/AudioTools.h"
#include "support/MonitorRecording.h"
#include "support/PulseDaemon.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace platform::avfoundation {
namespace {

using foundation::Url;
using mirelo::testing::AudioTools::quoted;
using mirelo::testing::MonitorRecording;
using mirelo::testing::PulseDaemon;
using mirelo::testing::ScopedEnv;
using mirelo::testing::TempDir;
using namespace std::chrono_literals;

// Counts the finishes, where they ran and whether the player still existed.
class FinishCounter : public AVAudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(AVAudioPlayer&, bool successfully) override {
        // Stays true once set, so one finish on the wrong thread is still seen after later correct
        // ones.
        onMainThread = onMainThread || std::this_thread::get_id() == main;
        lastSuccess = successfully;
        if (playerGone) afterDestruction = true;
        // Raised last: a test that sees the new count also sees the flags stored before it.
        ++count;
    }

    // Taken when the counter is built, which for a fixture member is the thread that runs the
    // test.
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<int> count{0};
    std::atomic<bool> lastSuccess{false};
    std::atomic<bool> onMainThread{false};
    std::atomic<bool> playerGone{false};
    std::atomic<bool> afterDestruction{false};
};

// A 440 Hz tone of `seconds` in AAC, as ffmpeg makes it (its sine peaks at 1/8).
Url makeTone(const TempDir& dir, double seconds, const std::string& name = "tone.m4a") {
    mirelo::testing::AudioTools::run("ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
                                     std::to_string(seconds) + " -c:a aac -b:a 96k " +
                                     quoted(dir / name));
    return Url::fileURL(dir / name);
}

class AudioPlayerPulse : public testing::Test {
protected:
    bool waitForFinish(int count, std::chrono::milliseconds timeout = 6000ms) {
        return PulseDaemon::waitFor([&] { return finishes.count >= count; }, timeout);
    }

    // The players are locals of the test bodies, so they are destroyed before these members; the
    // delegate pointer they hold stays valid for their whole life.
    PulseDaemon daemon;
    TempDir dir;
    FinishCounter finishes;
};

TEST_F(AudioPlayerPulse, PlaysTheWholeFileHeardOnTheOutputThenRewindsAndPlaysAgain) {
    const Url url = makeTone(dir, 2.5);
    AVAudioPlayer player(url);
    EXPECT_NEAR(player.duration(), 2.5, 1e-3);
    EXPECT_NEAR(player.duration(), mirelo::testing::AudioTools::probeDuration(url.path()), 1e-3);
    player.setDelegate(&finishes);
    ASSERT_TRUE(player.prepareToPlay());

    // Recording starts before play() so that the beginning of the tone is not missed.
    MonitorRecording heard(daemon);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(player.play());
    EXPECT_TRUE(player.isPlaying());
    // The position moves on, never ahead of the time that has passed since play() by more than
    // the sound server's clock may run ahead of ours (it interpolates between timing updates,
    // which come late on a loaded machine).
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return player.currentTime() > 0.1; }));
    const double position = player.currentTime();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_LT(position, elapsed.count() + 0.3);
    ASSERT_TRUE(waitForFinish(1));
    // Gives the end of the tone time to reach the recording, and a wrongly repeated finish time to
    // show in the count.
    std::this_thread::sleep_for(200ms);
    const std::vector<float> samples = heard.stop();

    EXPECT_NEAR(MonitorRecording::loudSpan(samples, heard.rate()), 2.5, 0.3);
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    // The tone peaks at 0.125, so 0.1 leaves room for loss in coding and still rules out near
    // silence.
    EXPECT_GT(peak, 0.1);
    EXPECT_TRUE(finishes.lastSuccess);
    EXPECT_FALSE(finishes.onMainThread);
    EXPECT_EQ(finishes.count, 1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.currentTime(), 0);

    // The player stays loaded: a second play starts over from the beginning.
    player.setCurrentTime(2.0);
    ASSERT_TRUE(player.play());
    // From 2.0 s only half a second of the file remains. Finishing rewinds again, so the third
    // play begins at 0.
    ASSERT_TRUE(waitForFinish(2));
    EXPECT_EQ(player.currentTime(), 0);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return player.currentTime() > 0.05; }));
    EXPECT_TRUE(player.isPlaying());
    // The third play has barely begun, so its own finish must not have been counted yet.
    EXPECT_EQ(finishes.count, 2);
}

TEST_F(AudioPlayerPulse, SeeksClampToTheFileAndPlayingFromTheEndFinishesAtOnce) {
    AVAudioPlayer player(makeTone(dir, 2.5));
    player.setDelegate(&finishes);
    // Positions outside 0 to 2.5 s are clamped, not refused: 99 becomes the duration and -4
    // becomes 0.
    player.setCurrentTime(99);
    EXPECT_EQ(player.currentTime(), player.duration());
    player.setCurrentTime(-4);
    EXPECT_EQ(player.currentTime(), 0);
    player.setCurrentTime(1.25);
    EXPECT_EQ(player.currentTime(), 1.25);

    // A seek while playing carries on from there.
    ASSERT_TRUE(player.play());
    player.setCurrentTime(2.2);
    EXPECT_TRUE(player.isPlaying());
    // Playback goes on between the seek and this read, so the position may already be past 2.2.
    EXPECT_GE(player.currentTime(), 2.2);
    ASSERT_TRUE(waitForFinish(1));

    player.setCurrentTime(1e9);
    // Nothing is left to play after the clamp to the end, yet play() still succeeds and the finish
    // still arrives through the delegate.
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(waitForFinish(2));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.currentTime(), 0);
}

TEST_F(AudioPlayerPulse, PausingHoldsThePositionAndResumesFromIt) {
    AVAudioPlayer player(makeTone(dir, 2.5));
    player.setDelegate(&finishes);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return player.currentTime() > 0.05; }));
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    const double paused = player.currentTime();
    EXPECT_GT(paused, 0.05);
    EXPECT_LT(paused, 2.5);
    std::this_thread::sleep_for(400ms);
    // Compared exactly: a paused position is a held value, not one still worked out from a running
    // clock.
    EXPECT_EQ(player.currentTime(), paused);

    // Nothing is heard while paused.
    {
        MonitorRecording heard(daemon);
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(MonitorRecording::loudSpan(heard.stop(), heard.rate()), 0);
    }
    ASSERT_TRUE(player.play());
    std::this_thread::sleep_for(300ms);
    // Asks only that the position does not fall back, so a slow restart of the stream does not
    // fail the test.
    EXPECT_GE(player.currentTime(), paused);
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    // Unlike a natural finish, stop() keeps the position, and neither it nor pause() counts as a
    // finish.
    EXPECT_GE(player.currentTime(), paused);
    EXPECT_EQ(finishes.count, 0);
}

TEST_F(AudioPlayerPulse, NoFinishArrivesOnceThePlayerIsGone) {
    const Url url = makeTone(dir, 0.5);
    for (int round = 0; round < 5; ++round) {
        auto player = std::make_unique<AVAudioPlayer>(url);
        player->setDelegate(&finishes);
        // Leaves 50 ms to play. The rounds destroy the player after 0, 10, 20, 30 and 40 ms,
        // moving the destruction closer to the natural end each time.
        player->setCurrentTime(0.45);
        ASSERT_TRUE(player->play());
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * round));
        player.reset();
        // Set after reset() returns, so a finish delivered while the destructor still runs is
        // allowed. The 100 ms wait outlasts the sound that was left.
        finishes.playerGone = true;
        std::this_thread::sleep_for(100ms);
        finishes.playerGone = false;
    }
    EXPECT_FALSE(finishes.afterDestruction);
}

// Files that hold no audio never make a player.
TEST(AudioPlayerOpening, FilesWithoutAudioFailToOpen) {
    TempDir dir;
    std::ofstream(dir / "note.txt") << "# Not audio\n\nJust some words.\n";
    // Three different failures: a file that is not audio, a file that does not exist, and a URL
    // that is not a file.
    for (const auto& url : {Url::fileURL(dir / "note.txt"), Url::fileURL(dir / "missing.m4a"),
                            *Url::parse("https://example.com/a.m4a")}) {
        SCOPED_TRACE(url.absoluteString());
        EXPECT_THROW(AVAudioPlayer player(url), AVFoundationError);
    }
}

TEST(AudioPlayerOpening, WithoutASoundServerTheFileOpensButDoesNotPlay) {
    TempDir dir;
    const Url url = makeTone(dir, 2.5);
    // Points the client at a socket path inside the fresh folder, where nothing listens. It is
    // declared before the player, so it holds for the player's whole life.
    const ScopedEnv noServer("PULSE_SERVER", "unix:" + (dir / "nobody-here").string());
    AVAudioPlayer player(url);
    EXPECT_NEAR(player.duration(), 2.5, 1e-3);
    EXPECT_FALSE(player.prepareToPlay());
    EXPECT_FALSE(player.play());
    EXPECT_FALSE(player.isPlaying());
    // Seeking needs only the opened file, so the position can be set and read without a server.
    player.setCurrentTime(1.5);
    EXPECT_EQ(player.currentTime(), 1.5);
    player.pause();
    player.stop();
    EXPECT_EQ(player.url(), url);
}

}  // namespace
}  // namespace platform::avfoundation
