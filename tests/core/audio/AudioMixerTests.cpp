/*
 * Runs AudioMixer's assemble, clip and mix on real audio files and judges the result by decoding
 * it again. The fixture creates its sources in a temporary folder, and the mixer's log lines are
 * collected and compared word for word. Since the output is AAC, levels and durations are checked
 * within tolerances, over windows kept clear of the edges. The last big test kills a child process
 * during an export to show that the output name holds either a whole file or what was there
 * before.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

#include "core/audio/AudioMixer.h"
#include "core/pipeline/StagedName.h"
#include "core/stages/PersistStage.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::FileIO;
using platform::foundation::Url;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

constexpr int rate = 48000;

// Collects the mixer's lines; safe to call from any thread.
struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
    // The callback keeps a pointer to this object, so the object has to outlive any operation that
    // logs through it.
    AudioMixer::LogCallback callback() {
        return [this](std::string line) {
            std::lock_guard lock(mutex);
            lines.push_back(std::move(line));
        };
    }
};

class AudioMixerTest : public ::testing::Test {
protected:
    Url url(const std::string& name) const { return Url::fileURL(dir / name); }
    // `seconds` of a 440 Hz sine at amplitude `volume`, 48 kHz mono.
    Url tone(const std::string& name, double seconds, double volume = 0.5) const {
        AudioTools::synth(dir / name, rate, 1, seconds, "sine 440 vol " + std::to_string(volume));
        return url(name);
    }
    // Resamples to 48 kHz, so a time in seconds times rate is an index whatever the file's own
    // rate.
    std::vector<float> decoded(const std::string& name) const { return AudioTools::decodeFirstChannel(dir / name, rate); }
    double duration(const std::string& name) const { return AudioTools::probeDuration(dir / name); }

    TempDir dir;
    Lines log;
};

TEST_F(AudioMixerTest, AssembleLaysClipsOutByOffsetWithSilenceBetween) {
    const Url a = tone("a.wav", 10);
    const Url b = Url::fileURL(AudioTools::speech());  // 1.43 s of speech
    // The later clip is listed first, so the result also shows that placement follows the offset
    // and not the order of the list.
    const auto result = AudioMixer::assemble({{b, 30}, {a, 0}}, url("merged.m4a"), log.callback());
    ASSERT_EQ(result, url("merged.m4a"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"mixer: assembled 2 segments \u2192 merged.m4a"});
    EXPECT_EQ(AudioTools::probeCodec(dir / "merged.m4a"), "aac");
    // The end is the last clip's offset plus its length: 30 + 68,545 / 48,000 = 31.43 s.
    EXPECT_NEAR(duration("merged.m4a"), 30 + 68545.0 / rate, 0.01);
    const auto samples = decoded("merged.m4a");
    // A sine's RMS is its amplitude divided by the square root of two, here about 0.354.
    EXPECT_NEAR(AudioTools::rms(samples, rate, 0.5, 9.5), 0.5 / std::sqrt(2.0), 0.02);  // a
    EXPECT_LT(AudioTools::rms(samples, rate, 10.1, 29.9), 1e-4);                         // the gap
    EXPECT_GT(AudioTools::rms(samples, rate, 30.1, 31.3), 0.01);                         // b's speech
    // b sits where it was placed: the speech in the output matches the original's level.
    const auto speech = AudioTools::decodeFirstChannel(AudioTools::speech(), rate);
    EXPECT_NEAR(AudioTools::rms(samples, rate, 30.2, 31.2), AudioTools::rms(speech, rate, 0.2, 1.2), 0.01);
}

TEST_F(AudioMixerTest, AssemblePlacesANegativeOffsetAtZeroAndAClipAtAnOccupiedTimeBeforeWhatIsThere) {
    const Url quiet = tone("quiet.wav", 2, 0.1);
    const Url loud = tone("loud.wav", 1, 0.8);
    // Sorted by offset, quiet (−5, placed at 0) goes in first; loud, also at 0, then goes in
    // before it and quiet moves behind it.
    const auto result = AudioMixer::assemble({{quiet, -5}, {loud, 0}}, url("out.m4a"), log.callback());
    ASSERT_TRUE(result);
    // 1 + 2 = 3 seconds: the clips are lined up one after the other. Overlaying them would give 2
    // seconds.
    EXPECT_NEAR(duration("out.m4a"), 3, 0.01);
    const auto samples = decoded("out.m4a");
    EXPECT_NEAR(AudioTools::rms(samples, rate, 0.1, 0.9), 0.8 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(AudioTools::rms(samples, rate, 1.1, 2.9), 0.1 / std::sqrt(2.0), 0.01);
}

TEST_F(AudioMixerTest, AssembleOfUnreadableSourcesSaysNothingToAssemble) {
    FileIO::write(dir / "notes.txt", "not audio");
    FileIO::write(dir / "empty.wav", "");
    // Makes a valid WAV file with no samples in it, which differs from the empty file above, where
    // even the header is missing.
    AudioTools::run("sox -n -r 48000 -c 1 -b 16 " + AudioTools::quoted(dir / "zero.wav") + " trim 0 0");
    const auto result = AudioMixer::assemble({{url("missing.wav"), 0}, {url("notes.txt"), 1}, {url("empty.wav"), 2}, {url("zero.wav"), 3}},
                                             url("out.m4a"), log.callback());
    EXPECT_FALSE(result);
    // Unusable sources get no line of their own, just this one for the whole call.
    EXPECT_EQ(log.lines, std::vector<std::string>{"mixer: nothing to assemble"});
    EXPECT_FALSE(std::filesystem::exists(dir / "out.m4a"));

    log.lines.clear();
    EXPECT_FALSE(AudioMixer::assemble({}, url("out.m4a"), log.callback()));
    EXPECT_EQ(log.lines, std::vector<std::string>{"mixer: nothing to assemble"});
}

TEST_F(AudioMixerTest, AssembleLeavesOutAClipThatCannotBePlacedAndGoesOn) {
    const Url a = tone("a.wav", 1);
    const Url b = tone("b.wav", 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto result = AudioMixer::assemble({{a, std::numeric_limits<double>::infinity()}, {b, 2}, {a, nan}}, url("out.m4a"),
                                             log.callback());
    ASSERT_TRUE(result);
    // One line for each clip that could not be placed and one summary. The summary counts just the
    // placed clip, hence the singular "segment".
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.lines[0].starts_with("mixer: failed to place a.wav at infs: AVFoundationError.invalidTime: ")) << log.lines[0];
    EXPECT_TRUE(log.lines[1].starts_with("mixer: failed to place a.wav at nans: ")) << log.lines[1];
    EXPECT_EQ(log.lines[2], "mixer: assembled 1 segment \u2192 out.m4a");
    // b starts at 2 and lasts 1 second; the silence in front of it is kept although the other
    // clips dropped out.
    EXPECT_NEAR(duration("out.m4a"), 3, 0.01);
}

TEST_F(AudioMixerTest, ClipCutsTheRequestedStretchWithinTheSource) {
    // Two seconds of tone, then eight of silence.
    tone("head.wav", 2);
    AudioTools::run("sox -n -r 48000 -c 1 -b 16 " + AudioTools::quoted(dir / "silence.wav") + " trim 0 8");
    AudioTools::run("sox " + AudioTools::quoted(dir / "head.wav") + " " + AudioTools::quoted(dir / "silence.wav") + " " +
                    AudioTools::quoted(dir / "ten.wav"));
    const Url ten = url("ten.wav");

    // The third argument is a length, not an end time: 6 seconds from second 8 would reach 14, so
    // the cut stops at the source's end after 2.
    ASSERT_EQ(AudioMixer::clip(ten, 8, 6, url("tail.m4a"), log.callback()), url("tail.m4a"));
    EXPECT_NEAR(duration("tail.m4a"), 2, 0.01);
    // Seconds 8 to 10 lie in the silent part, so any tone here would mean the wrong stretch was
    // cut.
    EXPECT_LT(AudioTools::rms(decoded("tail.m4a"), rate, 0, 2), 1e-4);

    // A negative start moves to 0 and the length stays 2, giving seconds 0 to 2. Shifting the end
    // along with the start would leave nothing.
    ASSERT_EQ(AudioMixer::clip(ten, -3, 2, url("start.m4a"), log.callback()), url("start.m4a"));
    EXPECT_NEAR(duration("start.m4a"), 2, 0.01);
    EXPECT_NEAR(AudioTools::rms(decoded("start.m4a"), rate, 0.1, 1.9), 0.5 / std::sqrt(2.0), 0.02);

    // A start past the end, a length of zero and a NaN start all count as an empty clip. A source
    // that cannot be read gets a different line.
    EXPECT_FALSE(AudioMixer::clip(ten, 12, 1, url("none.m4a"), log.callback()));
    EXPECT_FALSE(AudioMixer::clip(ten, 3, 0, url("none.m4a"), log.callback()));
    EXPECT_FALSE(AudioMixer::clip(ten, std::nan(""), 1, url("none.m4a"), log.callback()));
    EXPECT_FALSE(AudioMixer::clip(url("nope.wav"), 0, 1, url("none.m4a"), log.callback()));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"mixer: clipped 2.0s \u2192 tail.m4a", "mixer: clipped 2.0s \u2192 start.m4a",
                                                   "mixer: clip is empty (ten.wav)", "mixer: clip is empty (ten.wav)",
                                                   "mixer: clip is empty (ten.wav)", "mixer: clip source unreadable nope.wav"}));
    // None of the four refused calls may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.m4a"));
}

TEST_F(AudioMixerTest, MixSumsTracksFromZeroAsLongAsTheLongest) {
    // Both tones have the same frequency and start at zero, so they run in phase and their
    // amplitudes add up: 0.2 + 0.2 = 0.4.
    const Url ten = tone("ten.wav", 10, 0.2);
    const Url four = tone("four.wav", 4, 0.2);
    ASSERT_EQ(AudioMixer::mix({ten, four}, url("call-mixed.m4a"), log.callback()), url("call-mixed.m4a"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"mixer: mixed 2 tracks \u2192 call-mixed.m4a"});
    EXPECT_NEAR(duration("call-mixed.m4a"), 10, 0.01);
    const auto samples = decoded("call-mixed.m4a");
    // No gain change: two equal tones in phase double the amplitude while both play.
    EXPECT_NEAR(AudioTools::rms(samples, rate, 0.5, 3.5), 0.4 / std::sqrt(2.0), 0.02);
    // After the shorter track ends, the longer one goes on at its own level.
    EXPECT_NEAR(AudioTools::rms(samples, rate, 4.5, 9.5), 0.2 / std::sqrt(2.0), 0.01);
}

TEST_F(AudioMixerTest, MixLeavesOutMissingSourcesSilently) {
    const Url four = tone("four.wav", 4);
    ASSERT_TRUE(AudioMixer::mix({url("missing.caf"), four}, url("out.m4a"), log.callback()));
    // The count covers the tracks that were added, so one missing source of two gives "1 track".
    EXPECT_EQ(log.lines, std::vector<std::string>{"mixer: mixed 1 track \u2192 out.m4a"});

    log.lines.clear();
    // When no track is left the mix fails, with the same line for a missing source as for an empty
    // list.
    EXPECT_FALSE(AudioMixer::mix({url("missing.caf")}, url("none.m4a"), log.callback()));
    EXPECT_FALSE(AudioMixer::mix({}, url("none.m4a"), log.callback()));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"mixer: nothing to mix (added=0)", "mixer: nothing to mix (added=0)"}));
}

TEST_F(AudioMixerTest, MixesTheCaptureFilesOfACall) {
    // What capture leaves: the microphone as float CAF at the device's rate, the system audio
    // as 16-bit stereo CAF at 48 kHz.
    AudioTools::synth(dir / "audio.caf", 44100, 1, 3, "sine 300 vol 0.3", "-e floating-point -b 32");
    AudioTools::run("sox " + AudioTools::quoted(AudioTools::speech("Front_Left.wav")) + " -c 2 -b 16 " +
                    AudioTools::quoted(dir / "system.caf"));
    ASSERT_TRUE(AudioMixer::mix({url("audio.caf"), url("system.caf")}, url("call-mixed.m4a"), log.callback()));
    // The output is 48 kHz stereo, although the first track is 44.1 kHz mono.
    EXPECT_EQ(AudioTools::probeSampleRate(dir / "call-mixed.m4a"), 48000);
    EXPECT_EQ(AudioTools::probeChannels(dir / "call-mixed.m4a"), 2);
    EXPECT_NEAR(duration("call-mixed.m4a"), 3, 0.01);
    // By second 2 the speech is over and the microphone's tone plays alone. Its full level in the
    // first channel shows that spreading mono to stereo does not weaken it.
    EXPECT_NEAR(AudioTools::rms(decoded("call-mixed.m4a"), rate, 2, 2.9), 0.3 / std::sqrt(2.0), 0.02);
}

TEST_F(AudioMixerTest, ReplacesAnExistingOutputAndReportsAFailedExport) {
    const Url four = tone("four.wav", 4);
    // The old content is no audio at all, so the codec check below can pass only if the file was
    // replaced.
    FileIO::write(dir / "out.m4a", "an older file that is not audio");
    ASSERT_TRUE(AudioMixer::mix({four}, url("out.m4a"), log.callback()));
    EXPECT_EQ(AudioTools::probeCodec(dir / "out.m4a"), "aac");
    EXPECT_NEAR(duration("out.m4a"), 4, 0.01);

    log.lines.clear();
    // The mixer does not create the missing folder; the export fails and the reason ends up in the
    // log.
    EXPECT_FALSE(AudioMixer::mix({four}, url("no-such-folder/out.m4a"), log.callback()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].starts_with("mixer: export failed (4) The file \"out.m4a\" could not be created")) << log.lines[0];
}

TEST_F(AudioMixerTest, OperationsRunAtOnceOnDifferentThreads) {
    const Url a = tone("a.wav", 3);
    const Url b = tone("b.wav", 2);
    std::vector<std::thread> workers;
    // Sized before the threads start, so each thread writes its own element and needs no lock.
    std::vector<std::optional<Url>> results(4);
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&, i] {
            const Url output = url("out" + std::to_string(i) + ".m4a");
            // Even numbers mix, so they last as long as the longer track, 3 seconds. Odd ones
            // assemble and end at 4 + 2 = 6.
            results[i] = i % 2 == 0 ? AudioMixer::mix({a, b}, output, log.callback())
                                    : AudioMixer::assemble({{a, 0}, {b, 4}}, output, log.callback());
        });
    for (auto& worker : workers) worker.join();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(results[i]);
        EXPECT_NEAR(duration("out" + std::to_string(i) + ".m4a"), i % 2 == 0 ? 3 : 6, 0.01);
    }
    // One line per operation, with none lost although all four threads share the log.
    EXPECT_EQ(log.lines.size(), 4u);
}

// Kill points: an export killed at any moment of its encoding (when its file has reached a size
// drawn from a fixed seed) never leaves a file under the output's name. What was there stays as
// it was, and what the export had written is a staged file, which the start-up sweep removes.
TEST_F(AudioMixerTest, AnExportKilledAtAnyMomentLeavesTheOutputAsItWas) {
    namespace fs = std::filesystem;
    // Two minutes of speech, long enough that the encoding takes a while.
    AudioTools::run("ffmpeg -loglevel error -stream_loop 83 -i " + AudioTools::quoted(AudioTools::speech()) +
                    " -c:a pcm_s16le -f caf " + AudioTools::quoted(dir / "long.caf"));
    // An undisturbed export of the same source gives the size from which the kill points are drawn
    // and the length that a finished export must have.
    ASSERT_TRUE(AudioMixer::assemble({{url("long.caf"), 0}}, url("whole.m4a"), {}));
    const auto wholeSize = fs::file_size(dir / "whole.m4a");
    const double wholeSeconds = duration("whole.m4a");
    const fs::path folder = dir / "out";
    const fs::path output = folder / "meeting-mic.m4a";

    std::mt19937 random(4417);
    for (int round = 0; round < 8; ++round) {
        // Odd rounds start with an older file under the output's name, even rounds with none.
        const bool overAnOlderFile = round % 2 == 1;
        // Lies between 64 bytes and about nine tenths of the finished size, so the kill falls
        // after writing has begun and before the file is complete.
        const auto killAt = static_cast<std::uintmax_t>(64 + random() % (wholeSize * 9 / 10));
        SCOPED_TRACE("killed once " + std::to_string(killAt) + " of " + std::to_string(wholeSize) + " bytes were written" +
                     (overAnOlderFile ? ", over an older file" : ""));
        // Each round starts with an empty folder, so whatever is found later was left by this
        // round's export.
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (overAnOlderFile) FileIO::write(output, "the older copy");

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends with _exit, which skips destructors and exit handlers. Otherwise it could
        // delete the temporary folder that the parent still uses, or go on running tests.
        if (child == 0) {
            AudioMixer::assemble({{url("long.caf"), 0}}, Url::fileURL(output), {});
            ::_exit(0);
        }
        // Until a file in the folder (whatever its name) has reached the size, or the export
        // has ended by itself.
        bool reached = false;
        int status = 0;
        // waitpid with WNOHANG returns 0 while the child runs and collects it once it has ended.
        // Because reached is tested first, the child is not collected here once the size is
        // reached, so its process ID still belongs to it when the signal is sent.
        while (!reached && ::waitpid(child, &status, WNOHANG) == 0) {
            // The export may rename or remove a file between the listing and the size query.
            // file_size then returns the largest possible number, which would pass for a reached
            // size if the error were not checked as well.
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error))
                if (entry.file_size(error) >= killAt && !error) reached = true;
            // A short pause between looks; a long one would let the export run far past the chosen
            // size.
            if (!reached) ::usleep(200);
        }
        // SIGKILL cannot be caught, so the child gets no chance to tidy up. The blocking waitpid
        // then makes sure it is gone before the folder is examined.
        if (reached) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }

        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path() != output) left.push_back(entry.path());
        // Done before that moment (or before the signal landed): the output is whole, and
        // nothing else is left.
        const bool replaced = fs::exists(output) && FileIO::read(output) != "the older copy";
        // An export can still finish between the last look and the signal, so a replaced output is
        // judged as a finished one even if the size was reached.
        if (!reached || replaced) {
            EXPECT_NEAR(AudioTools::probeDuration(output), wholeSeconds, 0.01);
            EXPECT_TRUE(left.empty());
            continue;
        }
        // At this point an existing output is known to hold the old text, so its existence alone
        // shows that it was left untouched.
        EXPECT_EQ(fs::exists(output), overAnOlderFile);
        // An assertion, not an expectation, because the lines below read the first element.
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(StagedName::is(left[0].filename().string())) << left[0];
        // The date passed lies one second ahead, so that the file written a moment ago counts as
        // older than it.
        PersistStage::removeStaleStaging(folder, platform::foundation::Date::now().adding(1));
        EXPECT_FALSE(fs::exists(left[0]));
    }
}

// Covers a call that has a failure to report and one that has a success, since both would
// otherwise write to the log.
TEST_F(AudioMixerTest, ANullLogIsAllowed) {
    EXPECT_FALSE(AudioMixer::mix({}, url("out.m4a"), nullptr));
    EXPECT_TRUE(AudioMixer::mix({tone("a.wav", 1)}, url("out.m4a"), nullptr));
}

}  // namespace
