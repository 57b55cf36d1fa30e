/*
 * Runs EncodeStage on real files in a temporary folder and checks which file the context names as
 * the archive afterwards. A readable CAF capture gives a new AAC file next to it, while other
 * input makes the recording's own audio URL the archive. The contexts come from contextFor and the
 * CAF inputs from capture, which runs sox.
 */
#include "engine/stages/EncodeStage.h"

#include <gtest/gtest.h>

#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace mirelo::testing;
using platform::foundation::FileIO;
using platform::foundation::Url;

namespace {

class EncodeStageTest : public ::testing::Test {
protected:
    PipelineContext contextFor(const std::filesystem::path& audio) {
        PipelineContext context;
        context.recording.audioURL = Url::fileURL(audio);
        // A URL that is already set, to a file no test creates, makes a stage that left the field
        // alone fail the checks.
        context.archivedAudioURL = Url::fileURL(dir / "stale.m4a");  // replaced in every case
        context.scratchDir = Url::fileURL(dir.path(), true);
        return context;
    }

    void capture(const std::filesystem::path& path, double seconds) {
        AudioTools::synth(dir / "capture.wav", 48000, 1, seconds, "sine 440 vol 0.3");
        // The type is given outright with -t, so it does not depend on how the extension is
        // spelled, as in AUDIO.CAF.
        AudioTools::run("sox " + AudioTools::quoted(dir / "capture.wav") + " -e floating-point -b 32 -t caf " +
                        AudioTools::quoted(path));
    }

    TempDir dir;
    EncodeStage stage{"flac-lossless"};
};

TEST_F(EncodeStageTest, ACafCaptureInAnyLetterCaseIsArchivedBesideIt) {
    for (const std::string name : {"audio.caf", "AUDIO.CAF"}) {
        // With a folder for each name, the archive of the first round cannot satisfy the checks of
        // the second.
        const auto folder = dir / ("f-" + name);
        std::filesystem::create_directories(folder);
        capture(folder / name, 2);
        PipelineContext context = contextFor(folder / name);
        stage.run(context, {});
        ASSERT_TRUE(context.archivedAudioURL) << name;
        EXPECT_EQ(context.archivedAudioURL->path(), folder / "audio-archive.m4a") << name;
        // The codec setting has no effect: the archive is always AAC.
        EXPECT_EQ(AudioTools::probeCodec(folder / "audio-archive.m4a"), "aac") << name;
        EXPECT_NEAR(AudioTools::probeDuration(folder / "audio-archive.m4a"), 2, 0.02) << name;
    }
}

TEST_F(EncodeStageTest, OtherAudioAndUnreadableCapturesAreTheirOwnArchive) {
    AudioTools::synth(dir / "call-mixed.wav", 48000, 1, 1, "sine 440 vol 0.3");
    AudioTools::run("ffmpeg -loglevel error -y -i " + AudioTools::quoted(dir / "call-mixed.wav") + " " +
                    AudioTools::quoted(dir / "call-mixed.m4a"));
    FileIO::write(dir / "broken.caf", "not audio at all");
    // Two of the names do end in .caf, so the checks also show that a capture which fails to
    // encode raises nothing and leaves no archive behind.
    for (const std::string name : {"call-mixed.m4a", "broken.caf", "missing.caf"}) {
        PipelineContext context = contextFor(dir / name);
        EXPECT_NO_THROW(stage.run(context, {})) << name;
        EXPECT_EQ(context.archivedAudioURL, context.recording.audioURL) << name;
        EXPECT_FALSE(std::filesystem::exists(dir / "audio-archive.m4a")) << name;
    }
}

TEST_F(EncodeStageTest, ASecondRunReplacesTheArchive) {
    capture(dir / "audio.caf", 1);
    PipelineContext first = contextFor(dir / "audio.caf");
    stage.run(first, {});
    EXPECT_NEAR(AudioTools::probeDuration(dir / "audio-archive.m4a"), 1, 0.02);

    // The new length tells the runs apart: an archive kept from the first run would still measure
    // 1 s.
    capture(dir / "audio.caf", 3);
    PipelineContext second = contextFor(dir / "audio.caf");
    stage.run(second, {});
    EXPECT_EQ(second.archivedAudioURL->path(), dir / "audio-archive.m4a");
    EXPECT_NEAR(AudioTools::probeDuration(dir / "audio-archive.m4a"), 3, 0.02);
}

}  // namespace
