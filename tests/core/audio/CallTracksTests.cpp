// A call's tracks made ready and found again: copies aligned to the meeting's start and their
// mix, and, in a folder as a cut-off run left it, only a copy that is whole.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/audio/CallTracks.h"
#include "core/pipeline/StagedName.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
namespace AudioTools = mirelo::testing::AudioTools;
using platform::foundation::Url;

constexpr int rate = 4000;

double level(const fs::path& file, double from, double to) {
    return AudioTools::rms(AudioTools::decodeFirstChannel(file, rate), rate, from, to);
}

// A call of 6 s: the microphone speaks in its first two seconds, the other side, whose track
// began 1.5 s after the microphone's, from 2 s into its own track.
class CallTracksTest : public ::testing::Test {
protected:
    CallTracksTest() {
        fs::create_directories(folder);
        AudioTools::run("sox -n -r 48000 -c 1 -b 16 " + AudioTools::quoted(folder / "audio.caf") +
                        " synth 2 sine 440 vol 0.4 pad 0 4");
        AudioTools::run("sox -n -r 48000 -c 2 -b 16 " + AudioTools::quoted(folder / "system.caf") +
                        " synth 2 sine 300 vol 0.4 pad 2 0.5");
    }
    Recording call(double offset) const {
        Recording recording;
        recording.audioURL = Url::fileURL(folder / "audio.caf");
        recording.micAudioURL = recording.audioURL;
        recording.systemAudioURL = Url::fileURL(folder / "system.caf");
        recording.systemAudioStartOffset = offset;
        return recording;
    }
    AudioMixer::LogCallback collect() {
        return [this](std::string line) { lines.push_back(std::move(line)); };
    }

    testing::TempDir dir;
    fs::path folder = dir / "captures" / "call";
    std::vector<std::string> lines;
};

TEST_F(CallTracksTest, ACallGetsACopyOfEachTrackFromTheMeetingsStartAndTheirMix) {
    const Recording recording = call(1.5);
    ASSERT_TRUE(CallTracks::needsPreparing(recording));
    const CallTracks::Prepared made = CallTracks::prepare(recording, collect());

    EXPECT_EQ(made.recording.micAudioURL->path(), folder / "meeting-mic.m4a");
    EXPECT_EQ(made.recording.systemAudioURL->path(), folder / "meeting-system.m4a");
    EXPECT_EQ(made.recording.systemAudioStartOffset, 0.0);
    EXPECT_EQ(made.heldMic, std::vector<Url>{Url::fileURL(folder / "audio.caf")});
    EXPECT_EQ(made.heldSystem, std::vector<Url>{Url::fileURL(folder / "system.caf")});
    EXPECT_EQ(made.systemTrack, made.recording.systemAudioURL);
    // The other side's copy begins where the microphone's does, its words 1.5 s later in it.
    EXPECT_NEAR(AudioTools::probeDuration(folder / "meeting-system.m4a"), 1.5 + 4.5, 0.05);
    EXPECT_LT(level(folder / "meeting-system.m4a", 0, 3.4), 0.002);
    EXPECT_GT(level(folder / "meeting-system.m4a", 3.6, 5.4), 0.2);
    // The mix of the two is the audio, both sides where they spoke.
    ASSERT_TRUE(made.mixed);
    EXPECT_EQ(made.recording.audioURL.path(), folder / "call-mixed.m4a");
    EXPECT_GT(level(folder / "call-mixed.m4a", 0.2, 1.8), 0.2);
    EXPECT_GT(level(folder / "call-mixed.m4a", 3.6, 5.4), 0.2);
    EXPECT_EQ(lines.back(), "mixer: mixed 2 tracks \u2192 call-mixed.m4a");
    EXPECT_FALSE(CallTracks::needsPreparing(made.recording));

    // Taken up again from its whole copies (a rebuild), the call is mixed again, and the copies
    // hold the capture files still beside them; a copy shorter than its capture holds nothing.
    Recording rebuilt = made.recording;
    rebuilt.audioURL = *rebuilt.micAudioURL;
    const CallTracks::Prepared again = CallTracks::prepare(rebuilt, {});
    EXPECT_TRUE(again.mixed);
    EXPECT_EQ(again.recording.micAudioURL, made.recording.micAudioURL);
    EXPECT_EQ(again.heldMic, made.heldMic);
    EXPECT_EQ(again.heldSystem, made.heldSystem);
    EXPECT_EQ(again.systemTrack, made.systemTrack);
    ASSERT_TRUE(AudioMixer::clip(Url::fileURL(folder / "audio.caf"), 0, 3, *made.recording.micAudioURL, {}));
    EXPECT_TRUE(CallTracks::prepare(rebuilt, {}).heldMic.empty());

    // Tracks that cannot be lined up are not mixed: the other side would be out of place.
    platform::foundation::FileIO::write(folder / "system.caf", "not audio");
    const CallTracks::Prepared apart = CallTracks::prepare(recording, {});
    EXPECT_FALSE(apart.mixed);
    EXPECT_EQ(apart.recording.audioURL, *apart.recording.micAudioURL);
    EXPECT_EQ(apart.recording.systemAudioURL->path(), folder / "system.caf");
    EXPECT_EQ(apart.recording.systemAudioStartOffset, 1.5);
    EXPECT_TRUE(apart.heldSystem.empty());
}

// Kill points: what a preparation cut off at one moment leaves of each copy, in every
// combination for the two tracks, with and without the capture file beside it. A copy is taken
// only when it is whole and holds its capture's length; otherwise the capture, where it is.
TEST_F(CallTracksTest, AFolderAsACutOffRunLeftItGivesOnlyWholeCopies) {
    const CallTracks::Prepared made = CallTracks::prepare(call(0), {});
    ASSERT_TRUE(made.mixed);
    const fs::path whole = dir / "whole";
    fs::create_directories(whole);
    for (const char* name : {"audio.caf", "system.caf", "meeting-mic.m4a", "meeting-system.m4a"})
        fs::copy_file(folder / name, whole / name);
    // A copy of a shorter stretch: an older copy the capture has outgrown.
    ASSERT_TRUE(AudioMixer::clip(Url::fileURL(whole / "audio.caf"), 0, 5, Url::fileURL(whole / "short-mic.m4a"), {}));
    ASSERT_TRUE(AudioMixer::clip(Url::fileURL(whole / "system.caf"), 0, 3.5, Url::fileURL(whole / "short-system.m4a"), {}));

    enum class Copy { none, whole, cutInPlace, shorter, staged };
    const Copy kinds[] = {Copy::none, Copy::whole, Copy::cutInPlace, Copy::shorter, Copy::staged};
    const auto name = [](Copy kind) {
        switch (kind) {
            case Copy::none: return "none";
            case Copy::whole: return "whole";
            case Copy::cutInPlace: return "cut in place";
            case Copy::shorter: return "shorter";
            case Copy::staged: return "staged";
        }
        return "";
    };
    std::mt19937 random(6021);
    // The copy of `track` as `kind` leaves it; true when it is whole.
    const auto lay = [&](Copy kind, const char* track, const char* shorter) {
        const fs::path copy = folder / track;
        const std::string bytes = platform::foundation::FileIO::read(whole / track);
        // A cut within the first nine tenths: the file's index comes after its audio, so such a
        // cut leaves a file that does not open. (A cut in the last few bytes may take only the
        // encoder's tag, and the copy then still holds every frame: whole in all that matters.)
        const std::size_t cut = 1 + random() % (bytes.size() * 9 / 10);
        switch (kind) {
            case Copy::none: break;
            case Copy::whole: fs::copy_file(whole / track, copy); break;
            case Copy::cutInPlace: platform::foundation::FileIO::write(copy, bytes.substr(0, cut)); break;
            case Copy::shorter: fs::copy_file(whole / shorter, copy); break;
            case Copy::staged: platform::foundation::FileIO::write(StagedName::beside(copy), bytes.substr(0, cut)); break;
        }
        return kind == Copy::whole;
    };
    for (const Copy mic : kinds)
        for (const Copy system : kinds)
            for (const bool capturesThere : {true, false}) {
                SCOPED_TRACE(std::string("mic copy ") + name(mic) + ", system copy " + name(system) +
                             (capturesThere ? ", captures there" : ", captures gone"));
                fs::remove_all(folder);
                fs::create_directories(folder);
                if (capturesThere)
                    for (const char* capture : {"audio.caf", "system.caf"}) fs::copy_file(whole / capture, folder / capture);
                const bool micWhole = lay(mic, "meeting-mic.m4a", "short-mic.m4a");
                const bool systemWhole = lay(system, "meeting-system.m4a", "short-system.m4a");
                // With its capture gone, a shorter copy is all there is of the track, and whole.
                const bool micTaken = micWhole || (!capturesThere && mic == Copy::shorter);
                const bool systemTaken = systemWhole || (!capturesThere && system == Copy::shorter);

                const CallTracks::Found found = CallTracks::inFolder(folder);
                const std::optional<fs::path> micExpected =
                    micTaken ? std::optional(folder / "meeting-mic.m4a")
                             : capturesThere ? std::optional(folder / "audio.caf") : std::nullopt;
                EXPECT_EQ(found.mic, micExpected);
                const std::optional<fs::path> systemExpected =
                    !micExpected ? std::nullopt
                    : systemTaken ? std::optional(folder / "meeting-system.m4a")
                    : capturesThere ? std::optional(folder / "system.caf") : std::nullopt;
                EXPECT_EQ(found.system, systemExpected);
            }
}

}  // namespace
}  // namespace mirelo
