/*
 * Drives the live diarization check over small generated audio files and compares its printed
 * lines and exit status. options() puts a scripted recognizer and a canned batch diarizer into the
 * check, together with the fixture's stream and environment, and tone() makes the audio. A test
 * places the models when the run has to get past loading the diarizer, calls perform() and reads
 * the lines from the shared stream. Loops over cases clear that stream first, since the expected
 * lines are those of one run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CheckLines.h"
#include "DiarizerTestBed.h"
#include "app/diagnostics/LiveDiarizeCheck.h"
#include "aurivox/shared/download/ModelHub.h"
#include "engine/stages/DiarizerAvailability.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/AudioTools.h"
#include "support/ImplausibleRateFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace mirelo::testing;
using platform::foundation::FixedEnvironment;
namespace fs = std::filesystem;

namespace {

using Result = platform::speech::TranscriptionResult;

class LiveDiarizeCheckRun : public DiarizationCheckTest {
protected:
    // The length becomes part of the name with six decimals, as in tone-2.400000.wav, so tones of
    // different lengths do not overwrite each other within a test.
    fs::path tone(double seconds) const {
        const fs::path file = bed.temp / ("tone-" + std::to_string(seconds) + ".wav");
        AudioTools::synth(file, 16000, 1, seconds, "sine 440");
        return file;
    }

    // The live path on the scripted recognizer with these final results; the batch
    // diarizer answers `batchSpans` (none: it throws).
    LiveDiarizeCheck::Options options(std::vector<Result> results = {},
                                      std::optional<std::vector<SpeakerSpan>> batchSpans = std::vector<SpeakerSpan>{}) {
        ScriptedRecognizer::Script script;
        script.atFinish = std::move(results);
        LiveDiarizeCheck::Options o;
        o.out = &out;
        o.environment = &environment;
        // The locale is a fixed answer, so the result does not hang on the machine's language, and
        // the last callback drops whatever text it is given.
        o.transcriber = {ScriptedRecognizer::make(std::move(script)), [] { return platform::speech::Locale("en_US"); },
                         [](std::string_view) {}};
        // An empty list and an absent one differ: the default is a batch that answers with no
        // spans, while nullopt makes it throw.
        o.batchDiarize = answering(batchSpans);
        // The check's own bound on the labels (200 checks of 50 ms) stays: it ends as soon as
        // every label is in, and a loaded machine may need seconds for the last ones.
        return o;
    }
};

TEST_F(LiveDiarizeCheckRun, RefusalsComeInTheOrderFileGateAudio) {
    const fs::path text = bed.temp / "notes.txt";
    platform::foundation::FileIO::write(text, "not audio at all");
    struct Case {
        fs::path path;
        bool recognizer;
        std::string last;
        int status;
    };
    // Each case would also fail a later check, or passes the earlier ones, which pins the order.
    // The missing file has no recognizer either, yet the file is reported; the text file is not
    // audio, yet the recognizer is reported with its own status 2. The folder exists, so it gets
    // as far as being opened as audio.
    for (const Case& c : {Case{bed.temp / "gone.wav", false, "✗ no such file", 1},
                          Case{text, false, "✗ the live path needs an on-device speech recognizer", 2},
                          Case{text, true, "✗ could not open audio", 1},
                          Case{bed.temp.path(), true, "✗ could not open audio", 1}}) {
        out.str("");
        LiveDiarizeCheck::Options o = options();
        o.recognizerAvailable = [&c] { return c.recognizer; };
        EXPECT_EQ(LiveDiarizeCheck::perform(c.path.string(), std::move(o)), c.status) << c.last;
        // The title line is printed even when the file does not exist, so it comes before the
        // first check.
        EXPECT_EQ(linesOf(out), (std::vector<std::string>{"Mirelo live-diarize-check — " + c.path.filename().string(), c.last}));
    }
}

// A file whose header declares a rate no recording has cannot be opened: the check stops
// before it sizes anything from the rate (a few thousand frames at 1 Hz read as an hour of
// audio), and nothing is left in the temporary folder.
TEST_F(LiveDiarizeCheckRun, AFileDeclaringARateNoRecordingHasCannotBeOpened) {
    // With the models in place, the run cannot end for want of them, and the refusal has to come
    // from the file.
    bed.placeModels();
    const mirelo::testing::TempDir scratch;
    // Temporary files are directed into a folder that starts empty, so anything left behind by a
    // run shows up there. It is declared after the folder and therefore destroyed before it.
    const mirelo::testing::ScopedEnv tmpdir("TMPDIR", scratch.path().string());
    for (const fs::path& file : mirelo::testing::ImplausibleRateFiles::write(bed.temp.path())) {
        SCOPED_TRACE(file.filename().string());
        out.str("");
        EXPECT_EQ(LiveDiarizeCheck::perform(file.string(), options()), 1);
        EXPECT_EQ(linesOf(out), (std::vector<std::string>{"Mirelo live-diarize-check — " + file.filename().string(),
                                                           "✗ could not open audio"}));
        EXPECT_TRUE(fs::is_empty(scratch.path()));
    }
}

TEST_F(LiveDiarizeCheckRun, WithoutModelsTheDiarizerIsUnavailableAfterTheDurationLine) {
    aurivox::ModelHub::setOfflineMode(true);
    environment.set("MIRELO_ROOM", "1");
    struct Case {
        double seconds;
        std::optional<std::string> cluster;
        std::string line;
    };
    // Lengths are rounded to whole seconds, 2.4 to 2 and 2.6 to 3, and the sensitivity is shown
    // with two decimals. A trailing space makes the value unusable as a number, so "0.8 " falls
    // back to the default.
    for (const Case& c : {Case{2.4, std::nullopt, "• 2 s of audio, sensitivity default"},
                          Case{2.6, "0.8", "• 3 s of audio, sensitivity 0.80"},
                          Case{1.0, "0.8 ", "• 1 s of audio, sensitivity default"}}) {
        out.str("");
        // The environment is shared by the cases and nothing unsets the variable, so the case
        // without a value has to run first.
        if (c.cluster) environment.set("MIRELO_CLUSTER", *c.cluster);
        const fs::path file = tone(c.seconds);
        EXPECT_EQ(LiveDiarizeCheck::perform(file.string(), options()), 3);
        std::vector<std::string> lines = linesOf(out);
        ASSERT_EQ(lines.size(), 4u);
        // The last line says which bundles are missing, and where, before the hub's own error.
        const std::string unavailable = "✗ diarizer unavailable — Speaker separation is off: "
                                        "pyannote_segmentation.mlmodelc and wespeaker_v2.mlmodelc missing from " +
                                        DiarizerAvailability::folder().string() +
                                        " (each needs model.onnx and metadata.json; the hub's Core ML bundles cannot "
                                        "run here): ";
        // Only the beginning is compared, as the rest is the hub's own wording; the next check
        // merely demands that some of it follows.
        EXPECT_EQ(lines[3].substr(0, unavailable.size()), unavailable) << lines[3];
        EXPECT_GT(lines[3].size(), unavailable.size());
        // The open-ended last line is taken off so that the others can be compared exactly.
        lines.pop_back();
        EXPECT_EQ(lines, (std::vector<std::string>{"Mirelo live-diarize-check — " + file.filename().string(), c.line,
                                                   "• loading diarizer …"}));
    }
}

TEST_F(LiveDiarizeCheckRun, UnlabelledSegmentsAreTheUsersAndTheBatchRunsInRoomMode) {
    bed.placeModels();
    environment.set("MIRELO_CLUSTER", "0.8");
    environment.set("MIRELO_ROOM", "0");  // not read: the batch always runs in room mode
    // Both turns are too short for the live diarizer to judge, so neither gets a label.
    const fs::path file = tone(3);
    // The two segments, 0.4 s apart, join into one turn, while the three batch spans carry two
    // distinct ids and so count as two voices. That difference is what the closing comparison line
    // reports.
    const int status = LiveDiarizeCheck::perform(
        file.string(), options({ScriptedRecognizer::finalResult(0.2, 0.6, "hello there"),
                                ScriptedRecognizer::finalResult(1.0, 1.5, "again")},
                               std::vector<SpeakerSpan>{{"1", 0, 1}, {"0", 1, 2}, {"1", 2, 3}}));

    EXPECT_EQ(status, 0);
    EXPECT_EQ(linesOf(out), (std::vector<std::string>{
                                "Mirelo live-diarize-check — " + file.filename().string(),
                                "• 3 s of audio, sensitivity 0.80",
                                "• loading diarizer …",
                                "• replaying through the live path …",
                                "✓ live: 2 segments → 1 turn, 1 voice: Me",
                                "  [0:00] Me: hello there again",
                                "• batch on the same file, for comparison …",
                                "✓ batch: 3 spans, 2 voices: Speaker 1, Speaker 2",
                                "  live 1 voice vs batch 2",
                            }));
    // Asserted before the lines below dereference it. It shows which settings reached the batch
    // diarizer: room mode is on although the variable says 0, and the threshold is the 0.8 from
    // the environment.
    ASSERT_TRUE(configured);
    EXPECT_TRUE(configured->roomMode);
    EXPECT_EQ(configured->clusteringThreshold, 0.8f);
    EXPECT_FALSE(configured->rememberVoices);
    EXPECT_FLOAT_EQ(configured->matchThreshold, 0.65f);
}

TEST_F(LiveDiarizeCheckRun, AZeroFrameFileFeedsNothingAndEndsWithStatusThree) {
    bed.placeModels();
    const fs::path file = tone(1);
    // Trimming to a length of zero leaves a valid WAV header with no frames behind it, so the file
    // opens but has nothing to feed.
    AudioTools::run("sox " + AudioTools::quoted(file) + " " + AudioTools::quoted(bed.temp / "empty.wav") + " trim 0 0");

    const int status = LiveDiarizeCheck::perform((bed.temp / "empty.wav").string(), options({}, std::nullopt));

    EXPECT_EQ(status, 3);
    const std::vector<std::string> lines = linesOf(out);
    // Without turns, the batch heading directly follows the live summary. The list of voices is
    // empty too, so that summary ends in a colon and a space. Status 3 comes from the batch that
    // throws, after the live part has already reported.
    ASSERT_EQ(lines.size(), 7u) << out.str();
    EXPECT_EQ(lines[1], "• 0 s of audio, sensitivity default");
    EXPECT_EQ(lines[4], "✓ live: 0 segments → 0 turns, 0 voices: ");
    EXPECT_EQ(lines[5], "• batch on the same file, for comparison …");
    EXPECT_EQ(lines[6], "⚠ batch diarization unavailable: no models here");
}

TEST_F(LiveDiarizeCheckRun, LiveTurnsStopAtFourteenAndCutAfterEightyEightCharacters) {
    bed.placeModels();
    const fs::path file = tone(1);
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::string> turnLines;
    };
    const std::string a88(88, 'a');
    // Texts of 300 characters never join: two together pass the 600-character limit.
    std::vector<std::string> twenty(20, std::string(300, 'b'));
    std::vector<std::string> fourteenLines;
    // Turn i starts at i / 2 seconds and halves are rounded up, which the integer division (i + 1)
    // / 2 reproduces: turn 1 at 0.5 s shows 0:01 and turn 13 at 6.5 s shows 0:07.
    for (int i = 0; i < 14; ++i) fourteenLines.push_back("  [0:0" + std::to_string((i + 1) / 2) + "] Me: " + std::string(88, 'b') + "…");
    fourteenLines.push_back("  … 6 more");
    // The first case sits on the edge of the cut: 88 characters stay whole, 89 lose the last one
    // to an ellipsis. Its neighbours stay separate turns because the 600 characters in the middle
    // leave no room for more.
    for (const Case& c : {Case{{a88, std::string(600, 'c'), a88 + "d"},
                               {"  [0:00] Me: " + a88, "  [0:01] Me: " + std::string(88, 'c') + "…", "  [0:01] Me: " + a88 + "…"}},
                          Case{twenty, fourteenLines}}) {
        out.str("");
        std::vector<Result> results;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            // Each segment lasts 0.4 s and the next begins 0.1 s later, so it is the length of the
            // texts that keeps them apart and not a pause. The times run well past the one second
            // of audio; they come from the script alone.
            results.push_back(ScriptedRecognizer::finalResult(0.5 * static_cast<double>(i), 0.5 * static_cast<double>(i) + 0.4, c.texts[i]));
        }
        EXPECT_EQ(LiveDiarizeCheck::perform(file.string(), options(std::move(results))), 0);
        const std::vector<std::string> lines = linesOf(out);
        // Five lines precede the turns, from the title to the live summary, and three follow: the
        // batch heading, its result and the comparison.
        ASSERT_EQ(lines.size(), 5 + c.turnLines.size() + 3) << out.str();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.begin() + 5 + static_cast<long>(c.turnLines.size())),
                  c.turnLines);
    }
}

}  // namespace
