/*
 * Runs the Recorder against a private daemon and checks the files, levels and log lines it leaves.
 * Sound is played into the daemon while recording, then the file is probed for rate, channels,
 * length and loudness. Further tests cover silence, a device the server does not know, and a disk
 * that fills up during the recording.
 */
#include "app/capture/pulse/PulseFixture.h"

#include <sys/mount.h>
#include <sys/resource.h>
#include <signal.h>

#include <thread>

#include "app/capture/Recorder.h"
#include "platform/coreaudio/PulseError.h"
#include "support/AudioTools.h"

namespace mirelo {
namespace {

using platform::foundation::Url;
using testing::AudioTools::probeChannels;
using testing::AudioTools::probeDuration;
using testing::AudioTools::probeSampleRate;

class RecorderOnPulse : public testing::PulseFixture {
protected:
    // 44100 Hz differs from the 48000 Hz the plain fixture's microphone reports, so a recorder
    // with a fixed rate would be caught by the file probes.
    RecorderOnPulse() : PulseFixture(testing::PulseDaemon::Options{44100, 2, "Test Microphone"}) {}
};

TEST_F(RecorderOnPulse, RecordsSpeechInTheSourcesOwnFormat) {
    const auto speech = dir_ / "speech.wav";
    testing::AudioTools::speak(speech, "The quarterly numbers look good, so let us go through them one by one.", "en",
                               44100);
    const double spoken = probeDuration(speech);
    const auto mic = device("mic");
    ASSERT_TRUE(mic);

    Recorder recorder(*mic, false, false);
    // Atomic because the buffer callback may run on another thread than the test's.
    std::atomic<int> buffers{0};
    std::atomic<unsigned> frames{0};
    recorder.setOnBuffer([&](const platform::avfoundation::AVAudioPCMBuffer& buffer) {
        ++buffers;
        frames = buffer.frameLength();
    });
    const auto file = recorder.start(Url::fileURL(dir_ / "captures" / "one", true));
    EXPECT_EQ(file.path(), dir_ / "captures" / "one" / "audio.caf");
    EXPECT_TRUE(recorder.isRecording());
    // A second start is refused with an exception and must leave the running recording untouched,
    // as the next check confirms.
    EXPECT_THROW(recorder.start(Url::fileURL(dir_ / "two", true)), RecorderError);
    EXPECT_TRUE(recorder.isRecording());
    daemon_.play(speech);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const float level = recorder.currentLevel();
    const Recording recording = recorder.stop();

    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.currentURL().has_value());
    EXPECT_EQ(recording.audioURL, file);
    EXPECT_GT(*recording.peakLevel, 0.05f);
    // Only the lower bound is checked, because the speech may already have died away when this
    // level was read; the peak above carries the proof of sound.
    EXPECT_GE(level, 0.0f);
    EXPECT_TRUE(recording.endedAt && *recording.endedAt >= recording.startedAt);
    EXPECT_FALSE(recording.isNote);
    EXPECT_GT(buffers.load(), 0);
    // Holds the length of the latest buffer. At 44100 Hz, 4096 frames are about 93 ms of audio.
    EXPECT_EQ(frames.load(), 4096u);

    EXPECT_EQ(probeSampleRate(file.path()), 44100);
    EXPECT_EQ(probeChannels(file.path()), 2);
    const double recorded = probeDuration(file.path());
    // The file may miss up to 0.3 s of the speech and may run 2 s over it, as recording starts
    // before playback and goes on for a while after.
    EXPECT_GT(recorded, spoken - 0.3);
    EXPECT_LT(recorded, spoken + 2.0);
    const auto samples = testing::AudioTools::decodeFirstChannel(file.path(), 44100);
    // Measured on the decoded file, so the samples must really have been written and not just seen
    // by the meter.
    EXPECT_GT(testing::AudioTools::rms(samples, 44100, 0, recorded), 0.01);

    EXPECT_TRUE(log_.contains("recorder: device='Test Microphone' uid=mic format=44100Hz 2ch mic auth=authorized"));
    EXPECT_TRUE(log_.contains("recorder: started into audio.caf"));
    // The text stops after "0." because the remaining digits of the peak vary from run to run.
    EXPECT_TRUE(log_.contains("recorder: captured audio ok from 'Test Microphone' (peak=0."));
    EXPECT_FALSE(log_.contains("could not select device")) << ::testing::PrintToString(log_.messages());
}

TEST_F(RecorderOnPulse, SilenceIsReportedAndStillReturned) {
    const auto mic = device("mic");
    ASSERT_TRUE(mic);
    Recorder recorder(*mic, true, false);
    recorder.start(Url::fileURL(dir_ / "quiet", true));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const Recording recording = recorder.stop();
    // Nothing is played, so the source delivers digital silence and the peak can be compared
    // exactly.
    EXPECT_EQ(recording.peakLevel, 0.0f);
    EXPECT_TRUE(recording.windowTitles.empty());
    EXPECT_TRUE(recorder.captureSystemAudio());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "quiet" / "audio.caf"));
    EXPECT_TRUE(log_.contains(
        "recorder: ⚠️ 'Test Microphone' was SILENT (peak=0.0). Pick a different input in Settings ▸ General."));
}

TEST_F(RecorderOnPulse, AnUnknownDeviceWarnsThenRecordsFromTheDefault) {
    // No source has this uid, so selecting it fails, but start must go on with the default source
    // instead of throwing.
    Recorder recorder(AudioInputDevice{"mic-a", "Desk Mic", 0}, false, false);
    const auto file = recorder.start(Url::fileURL(dir_ / "staged", true));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    recorder.stop();
    EXPECT_TRUE(log_.contains("recorder: ⚠️ could not select device 'Desk Mic' (status " +
                              std::to_string(platform::coreaudio::PulseError::noSuchEntity) + "); using engine default"));
    // The line names the device that was asked for, while the format is that of the default source
    // actually recorded.
    EXPECT_TRUE(log_.contains("recorder: device='Desk Mic' uid=mic-a format=44100Hz 2ch"));
    EXPECT_EQ(probeSampleRate(file.path()), 44100);
    EXPECT_EQ(probeChannels(file.path()), 2);
}

// A folder where writing stops after a few hundred kilobytes: a small tmpfs where mounting is
// allowed, else this process's file-size limit (the same "no room" failure for the writer).
class FullDisk {
public:
    explicit FullDisk(const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::create_directories(folder);
        // Mounting needs privileges; when it is refused, control falls through to the file-size
        // limit.
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0) {
            mounted_ = true;
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        // Only the soft limit is lowered, so the destructor can raise it again without privileges.
        small.rlim_cur = 256 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Once ignored,
        // the write fails with an error the recorder can count.
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    // Undoes whichever way was taken. The detaching unmount works even while a file in the folder
    // is still open.
    ~FullDisk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        } else {
            ::setrlimit(RLIMIT_FSIZE, &saved_);
            ::signal(SIGXFSZ, previous_);
        }
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    // Filled only when the mount was refused, and read back only in that case.
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

TEST_F(RecorderOnPulse, BuffersThatCannotBeWrittenAreCountedAndLoggedOnce) {
    const auto tone = dir_ / "tone.wav";
    // Made before the disk is limited, since the file-size limit would hold for this file too.
    // Three seconds of stereo at 44100 Hz are 264600 samples, more than the 262144 bytes allowed
    // even at one byte each.
    testing::AudioTools::synth(tone, 44100, 2, 3, "sine 440 vol 0.3");
    const auto mic = device("mic");
    ASSERT_TRUE(mic);
    Recorder recorder(*mic, false, false);
    // Declared outside the block so that the result outlives the full disk.
    std::optional<Recording> recording;
    {
        FullDisk full(dir_ / "full");
        recorder.start(Url::fileURL(dir_ / "full" / "capture", true));
        daemon_.play(tone);
        // Stopping still happens on the full disk, so it must return a recording despite the
        // failed writes. The block then ends and lifts the limit before anything is checked.
        recording = recorder.stop();
    }
    // More than one buffer has to fail, or the single log line expected below would not show that
    // repeats are kept quiet.
    EXPECT_GT(recorder.failedWriteCount(), 1u);
    ASSERT_TRUE(recorder.writeError().has_value());
    EXPECT_EQ(log_.count("recorder: ⚠️ could not write audio to audio.caf"), 1);
    EXPECT_GT(*recording->peakLevel, 0.2f);  // the meter saw the audio that could not be kept
}

}  // namespace
}  // namespace mirelo
