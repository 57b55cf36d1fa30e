/*
 * Drives the audio player behind a note, first as a bare model and then through the scrubber
 * widget that holds it. The base fixture owns a PulseAudio daemon and a folder with a generated
 * tone and a text file that is not audio; the derived one adds a shown widget on top. Model tests
 * load a file, then seek, play, pause or stop and read the state back. Widget tests send keys,
 * clicks and slider signals and compare the model with the labels. Playback runs on the Qt event
 * loop, so the tests wait in it for progress.
 */
#include "app/menubar/library/NoteAudioScrubber.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <fstream>

#include "support/AudioTools.h"
#include "support/MonitorRecording.h"
#include "support/PulseDaemon.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/qt/TestArtefacts.h"

namespace mirelo {
namespace {

using platform::foundation::Url;
using testing::AudioTools::quoted;
using namespace std::chrono_literals;

class PlayerModel : public ::testing::Test {
protected:
    PlayerModel() {
        // The body runs after the members are built, so the folder already exists. The tone is 440
        // Hz, 2.5 seconds long, AAC in an .m4a file.
        testing::AudioTools::run("ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2.5 "
                                 "-c:a aac " + quoted(dir_ / "call.m4a"));
        std::ofstream(dir_ / "notes.txt") << "not audio";
    }

    Url tone() const { return Url::fileURL(dir_ / "call.m4a"); }

    // Both belong to the fixture, so they outlive the players and widgets that a test body
    // creates.
    testing::PulseDaemon daemon_;
    testing::TempDir dir_;
};

TEST_F(PlayerModel, PlaysTicksFinishesAtZeroAndPlaysAgain) {
    TranscriptAudio audio(nullptr, 20ms);
    EXPECT_EQ(audio.duration(), 0);
    audio.load(tone());
    // AAC is coded in frames of 1024 samples, and 2.5 s at 44100 Hz is 110250 samples, which needs
    // 108 frames or about 2.508 s. The tolerance of 1 ms therefore rejects a length that counts
    // the padding.
    EXPECT_NEAR(audio.duration(), 2.5, 1e-3);
    EXPECT_FALSE(audio.failure());

    // Recording starts before play() so that the beginning of the tone is caught too.
    testing::MonitorRecording heard(daemon_);
    audio.play();
    EXPECT_TRUE(audio.playing());
    EXPECT_TRUE(audio.ticking());
    // The bounds only guard against a hang: what is heard is checked below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return audio.time() > 0.3; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !audio.playing(); }, 30000));
    // Half a second of the 2.5 is left as slack for the start and the end of playback.
    EXPECT_GT(testing::MonitorRecording::loudSpan(heard.stop(), heard.rate()), 2.0);
    EXPECT_EQ(audio.time(), 0);
    EXPECT_FALSE(audio.ticking());
    // Reaching the end keeps the player, which is why the next play() needs no new load().
    ASSERT_NE(audio.player(), nullptr);

    // Only 0.2 s remain from here, so the second run to the end is short.
    audio.seek(2.3);
    audio.play();
    EXPECT_TRUE(audio.playing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !audio.playing(); }, 30000));
    EXPECT_EQ(audio.time(), 0);

    // Unlike a pause or the natural end, stop() drops the player and with it the duration.
    audio.stop();
    EXPECT_EQ(audio.player(), nullptr);
    EXPECT_EQ(audio.duration(), 0);
}

TEST_F(PlayerModel, SeeksClampAndPausingStopsTheTicker) {
    TranscriptAudio audio(nullptr, 20ms);
    audio.seek(1);  // nothing loaded: nothing happens
    EXPECT_EQ(audio.time(), 0);
    audio.load(tone());
    // Positions are limited to the range from 0 to the duration: 99 lands on the end and -3 on the
    // start. The model and the player below it have to agree.
    audio.seek(99);
    EXPECT_EQ(audio.time(), audio.duration());
    EXPECT_EQ(audio.player()->currentTime(), audio.duration());
    audio.seek(-3);
    EXPECT_EQ(audio.time(), 0);
    audio.play();
    QTest::qWait(300);
    audio.pause();
    EXPECT_FALSE(audio.playing());
    EXPECT_FALSE(audio.ticking());
    // Exact equality is meant: the position must stand still for 200 ms, ten times the 20 ms given
    // to the constructor.
    const double paused = audio.time();
    QTest::qWait(200);
    EXPECT_EQ(audio.time(), paused);
}

TEST_F(PlayerModel, AFileThatDoesNotOpenShowsTheFailure) {
    TranscriptAudio audio;
    // A good file goes first, so the failed load has to clear an existing player and duration. The
    // last load shows the reverse, that success clears the failure.
    audio.load(tone());
    audio.load(Url::fileURL(dir_ / "notes.txt"));
    EXPECT_EQ(audio.failure(), "This recording could not be opened.");
    EXPECT_EQ(audio.player(), nullptr);
    EXPECT_EQ(audio.duration(), 0);
    audio.play();
    EXPECT_FALSE(audio.playing());
    audio.load(tone());
    EXPECT_FALSE(audio.failure());
}

TEST_F(PlayerModel, WithoutASoundServerItStaysPaused) {
    // The socket path points at a file that was not created, so no server answers. Loading still
    // finds the duration, and only playing needs the server.
    const testing::ScopedEnv noServer("PULSE_SERVER", "unix:" + (dir_ / "nobody").string());
    TranscriptAudio audio;
    audio.load(tone());
    EXPECT_NEAR(audio.duration(), 2.5, 1e-3);
    audio.play();
    EXPECT_FALSE(audio.playing());
    EXPECT_FALSE(audio.ticking());
}

class Scrubber : public PlayerModel {
protected:
    // The caller owns the widget. Pending events are run before it is returned, so that showing it
    // has been dealt with when the checks begin.
    std::unique_ptr<NoteAudioScrubber> shown(const Url& url) {
        auto scrubber = std::make_unique<NoteAudioScrubber>(url, nullptr, 20ms);
        scrubber->resize(480, 90);
        scrubber->show();
        QCoreApplication::processEvents();
        return scrubber;
    }
};

TEST_F(Scrubber, SpaceTogglesAndADragPausesForGood) {
    auto scrubber = shown(tone());
    TranscriptAudio& audio = scrubber->audio();
    EXPECT_EQ(scrubber->elapsedLabel()->text(), "0:00");
    EXPECT_EQ(scrubber->remainingLabel()->text(), "\u22120:03");  // 2.5 s, halves away from zero
    EXPECT_EQ(scrubber->playButton()->accessibleName(), "Play");
    EXPECT_TRUE(scrubber->slider()->isEnabled());

    QTest::keyClick(scrubber.get(), Qt::Key_Space);
    EXPECT_TRUE(audio.playing());
    EXPECT_EQ(scrubber->playButton()->accessibleName(), "Pause");
    QTest::keyClick(scrubber.get(), Qt::Key_Space);
    EXPECT_FALSE(audio.playing());

    scrubber->playButton()->click();
    EXPECT_TRUE(audio.playing());
    // The slider's signals are emitted directly in place of mouse events. Playback was running
    // before the press, so staying paused after the release is the point here.
    emit scrubber->slider()->sliderPressed();
    EXPECT_FALSE(audio.playing());
    // The slider counts milliseconds, so 1500 is 1.5 s.
    scrubber->slider()->setValue(1500);
    emit scrubber->slider()->sliderReleased();
    EXPECT_FALSE(audio.playing());
    EXPECT_DOUBLE_EQ(audio.time(), 1.5);
    // The two labels are rounded separately: 1.5 s gone gives 0:02 and 1.0 s left gives 0:01,
    // which adds up to more than the 2.5 s of audio.
    EXPECT_EQ(scrubber->elapsedLabel()->text(), "0:02");
    EXPECT_EQ(scrubber->remainingLabel()->text(), "\u22120:01");

    // A request to play from a second seeks (limited to the audio), plays and is handled.
    int handled = 0;
    QObject::connect(scrubber.get(), &NoteAudioScrubber::seekHandled, [&] { ++handled; });
    scrubber->seekTo(2.0);
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(audio.playing());
    // A lower bound, because playback may already have moved on from 2.0.
    EXPECT_GE(audio.time(), 2.0);
    EXPECT_FALSE(test::TestArtefacts::keep(*scrubber, "library-viewer", "scrubber-playing").isEmpty());
    // Hiding the widget unloads the audio as well as stopping it, hence the duration of 0.
    scrubber->hide();
    EXPECT_FALSE(audio.playing());
    EXPECT_EQ(audio.duration(), 0);
}

TEST_F(Scrubber, AnUnopenedFileDisablesTheControls) {
    auto scrubber = shown(Url::fileURL(dir_ / "notes.txt"));
    EXPECT_FALSE(scrubber->playButton()->isEnabled());
    EXPECT_FALSE(scrubber->slider()->isEnabled());
    // With a duration of 0 the slider still keeps a small range that is not empty.
    EXPECT_EQ(scrubber->slider()->maximum(), 10);  // 0.01 s
    EXPECT_TRUE(scrubber->failureLabel()->isVisible());
    EXPECT_EQ(scrubber->failureLabel()->text(), "This recording could not be opened.");
    int handled = 0;
    QObject::connect(scrubber.get(), &NoteAudioScrubber::seekHandled, [&] { ++handled; });
    // A request that cannot be met is still reported as handled, exactly once, but nothing plays
    // and the position stays at 0.
    scrubber->seekTo(1.0);
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(scrubber->audio().playing());
    EXPECT_EQ(scrubber->audio().time(), 0);
    QTest::keyClick(scrubber.get(), Qt::Key_Space);
    EXPECT_FALSE(scrubber->audio().playing());
    // 3725 is 3600 + 2 * 60 + 5. Once hours appear, the minutes are padded to two digits.
    EXPECT_EQ(NoteAudioScrubber::clock(3725), "1:02:05");
}

TEST_F(Scrubber, TheRemainingClockNeverGoesBelowZero) {
    auto scrubber = shown(tone());
    // At the very end the label keeps its minus sign and shows zero.
    scrubber->audio().seek(2.5);
    EXPECT_EQ(scrubber->remainingLabel()->text(), "\u22120:00");
}

}  // namespace
}  // namespace mirelo
