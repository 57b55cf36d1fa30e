/*
 * Plays generated clips through VoiceSnippetPlayer against a sound server started for the test,
 * and follows playingPath() through the player's announcements. The end of a clip is noticed on
 * the output thread and handed over through the executor given to the player. Most tests use the
 * main thread's executor, while one holds the handed-over work in a queue to force a late arrival.
 * PlayButton is tested on top, as an observer of the same player.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/ControllerTestSupport.h"
#include "app/controller/MainThread.h"
#include "app/settings/PlayButton.h"
#include "app/settings/VoiceSnippetPlayer.h"
#include "support/AudioTools.h"
#include "support/PulseDaemon.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using testing::AudioTools::synth;

// One player on a private sound server, with a short clip and a long one, every announced
// `playingPath` and every log line kept.
class SnippetPlayer : public ::testing::Test {
protected:
    // The short clip ends well within the five-second waits below, while the long one is still
    // playing when the checks on it run.
    SnippetPlayer() {
        synth(shortClip_, 48000, 1, 0.15, "sine 440 vol 0.2");
        synth(longClip_, 48000, 1, 5, "sine 660 vol 0.2");
        std::ofstream(notAudio_) << "not audio at all";
        // The path is read at the moment of each announcement, so seen_ is the sequence of states
        // an observer would see.
        player_.addObserver([this] { seen_.push_back(player_.playingPath()); });
    }

    bool playing(const std::string& path) const { return player_.playingPath() == path; }

    // Member order matters: the server, the guard and the log stand before player_, so they exist
    // when it is built and are destroyed after it.
    testing::PulseDaemon daemon_;
    testing::TempDir dir_;
    std::string shortClip_ = (dir_ / "short.wav").string();
    std::string longClip_ = (dir_ / "long.wav").string();
    std::string notAudio_ = (dir_ / "broken.m4a").string();
    QObject guard_;
    std::vector<std::string> log_;
    VoiceSnippetPlayer player_{MainThread::executor(&guard_), [this](const std::string& line) { log_.push_back(line); }};
    std::vector<std::optional<std::string>> seen_;
};

TEST_F(SnippetPlayer, StartingAClipStopsTheOneThatPlays) {
    player_.play(longClip_);
    ASSERT_TRUE(playing(longClip_));
    player_.play(shortClip_);

    EXPECT_TRUE(playing(shortClip_));
    // Stopped first: from the long clip to none, then to the new one.
    const std::vector<std::optional<std::string>> expected{longClip_, std::nullopt, shortClip_};
    // The last three announcements are compared, whatever came before them.
    EXPECT_EQ(std::vector(seen_.end() - 3, seen_.end()), expected);
    // Played to its end, the clip's mark goes.
    EXPECT_TRUE(testing::waitFor([&] { return !player_.playingPath(); }, std::chrono::seconds(5)));
}

TEST_F(SnippetPlayer, ALateEndOfTheStoppedClipLeavesTheNewClipMarked) {
    // The main thread's queue held by the test: the short clip's end, reported on the output
    // thread, is still waiting there when the next clip starts.
    std::mutex lock;
    std::vector<std::function<void()>> queued;
    VoiceSnippetPlayer player(
        [&](std::function<void()> work) {
            // The executor is called from the output thread while the test reads the queue, so
            // both sides take the lock.
            std::lock_guard guard(lock);
            queued.push_back(std::move(work));
        },
        {});
    const auto pending = [&] {
        std::lock_guard guard(lock);
        return queued.size();
    };
    player.play(shortClip_);
    // One queued task means the short clip has reached its end, but the player has not been told
    // yet.
    ASSERT_TRUE(testing::PulseDaemon::waitFor([&] { return pending() == 1; }, std::chrono::seconds(5)));
    player.play(longClip_);
    std::vector<std::function<void()>> work;
    {
        std::lock_guard guard(lock);
        // The tasks are taken out under the lock and run without it. One that handed over more
        // work while the lock was held would block on the same mutex.
        work.swap(queued);
    }
    // The old clip's end arrives now, with the long clip already marked, and must not clear that
    // mark.
    for (const auto& task : work) task();

    EXPECT_EQ(player.playingPath(), longClip_);
    player.stop();
    EXPECT_FALSE(player.playingPath());
}

TEST_F(SnippetPlayer, PlayingTheSameClipAgainStartsItOver) {
    player_.play(longClip_);
    player_.play(longClip_);
    EXPECT_TRUE(playing(longClip_));
    // The player restarts a clip that is asked for twice. Turning the second request into a stop
    // is the button's doing, as the button test below shows.
    const std::vector<std::optional<std::string>> expected{longClip_, std::nullopt, longClip_};
    EXPECT_EQ(std::vector(seen_.end() - 3, seen_.end()), expected);
}

TEST_F(SnippetPlayer, AMissingFileStopsThePlayingClipAndPlaysNothingSilently) {
    player_.play(longClip_);
    player_.play((dir_ / "gone.m4a").string());

    EXPECT_FALSE(player_.playingPath());
    // A missing file leaves no log line, unlike a file that is there but can't be decoded. The
    // clip that was playing is stopped all the same.
    EXPECT_TRUE(log_.empty());
}

TEST_F(SnippetPlayer, AFileThatIsNotAudioLogsOneLine) {
    player_.play(notAudio_);

    EXPECT_FALSE(player_.playingPath());
    ASSERT_EQ(log_.size(), 1u);
    // Searching backwards from position 0 makes this a test of the line's beginning. The reason
    // after the colon is left open, and the file is named without its folder.
    EXPECT_EQ(log_[0].rfind("voices: clip playback failed (broken.m4a): ", 0), 0u) << log_[0];
}

TEST_F(SnippetPlayer, StopWithNothingPlayingStillAnnounces) {
    const auto before = seen_.size();
    player_.stop();
    ASSERT_EQ(seen_.size(), before + 1);
    EXPECT_FALSE(seen_.back());
}

TEST_F(SnippetPlayer, PlayButtonsFollowTheClipThatPlays) {
    // The buttons share one player and know nothing of each other, so starting the second has to
    // reset the first through the player's announcement.
    PlayButton first(longClip_, player_);
    PlayButton second(shortClip_, player_);
    PlayButton none(std::nullopt, player_);
    EXPECT_FALSE(none.isEnabled());
    EXPECT_EQ(none.toolTip(), "No voice sample for this one");
    EXPECT_EQ(first.toolTip(), "Play a few seconds");

    first.click();
    EXPECT_TRUE(first.isPlayingClip());
    EXPECT_EQ(first.toolTip(), "Stop");
    second.click();
    EXPECT_FALSE(first.isPlayingClip());
    EXPECT_TRUE(second.isPlayingClip());
    second.click();  // its own clip: stops
    EXPECT_FALSE(player_.playingPath());

    second.click();
    // Played to its end, every button shows play again.
    EXPECT_TRUE(testing::waitFor([&] { return !second.isPlayingClip(); }, std::chrono::seconds(5)));
    EXPECT_EQ(second.toolTip(), "Play a few seconds");
}

}  // namespace
}  // namespace mirelo
