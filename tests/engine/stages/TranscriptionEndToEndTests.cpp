/*
 * Sends a two-track call through a real PipelineEngine and checks the filed note, the archived
 * audio and the speaker data left behind. Recognition and diarization are scripted, while
 * encoding, transcript building, summarising, classifying and filing use the production stages.
 * The stages pass one context along, so their order matters: what the transcribe stage writes is
 * what the later stages summarise, route and file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "CallCapture.h"
#include "ScriptedDiarizer.h"
#include "ScriptedTranscriber.h"
#include "core/pipeline/PipelineEngine.h"
#include "core/providers/CascadingChatModel.h"
#include "core/providers/ExtractiveChatModel.h"
#include "core/providers/ProcessCommandRunner.h"
#include "core/stages/ClassifyStage.h"
#include "core/stages/PersistStage.h"
#include "core/stages/SummarizeStage.h"
#include "engine/stages/EncodeStage.h"
#include "engine/stages/TranscribeStage.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace mirelo::testing;
namespace fs = std::filesystem;
using platform::foundation::FileIO;

namespace {

// A call captured on two tracks goes through the whole pipeline: encoded, transcribed with
// the microphone as "Me" and the diarized system track, summarised, classified and filed.
TEST(TranscriptionEndToEnd, ACallIsFiledWithMeAndTheDiarizedOtherSideInTimeOrder) {
    ScopedEnv tz{"TZ", "UTC"};
    TempDir dir;
    const CallCapture capture(dir / "captures" / "a", 1.0);
    const fs::path root = dir / "Knowledge";

    // The script is derived from the capture's own timings, so the segments stay inside the
    // diarizer's turns: the first ends 0.2 seconds before the voice changes, the second starts 0.1
    // after it.
    const double second = capture.firstVoiceSeconds;
    const auto transcriber = std::make_shared<ScriptedTranscriber>(std::map<std::string, ScriptedTranscriber::Answer>{
        {"audio.caf", {{{0.1, 2.4, "Good morning, this is the weekly review."}, {9.0, 10.5, "Thanks, see you Friday."}}, ""}},
        {"system.caf",
         {{{0.2, second - 0.2, "Hello from the other side, the budget needs another look."},
           {second + 0.1, capture.systemSeconds - 2.2, "I agree, we will send the numbers tomorrow."}},
          ""}},
    });
    // The raw label "SPEAKER_1" has to end up as Speaker 2, because "4" speaks first. Only "4" has
    // a confidence, so one confidence line is expected.
    const auto diarizer = std::make_shared<ScriptedDiarizer>(DiarizationOutcome{
        {{"4", 0, second}, {"SPEAKER_1", second, capture.systemSeconds - 2}},
        {{"4", {0.5f, 0.5f}}, {"SPEAKER_1", {-0.5f, 0.5f}}},
        {{"4", 0.3f}},
        {},
    });

    const auto model =
        std::make_shared<CascadingChatModel>(CascadingChatModel::Models{std::make_shared<ExtractiveChatModel>()});
    std::vector<std::string> logs;
    std::mutex mutex;
    // Copies of this callback go to stages and to the engine and refer to the same vector and
    // mutex, so both must outlive the run. The lock keeps additions intact if lines arrive from
    // several threads.
    auto log = [&](const std::string& line) {
        std::lock_guard lock(mutex);
        logs.push_back(line);
    };
    // The destination's phrase "weekly review" occurs in the first microphone line, which is what
    // leads the note to the Team folder checked below.
    std::vector<std::shared_ptr<PipelineStage>> stages = {
        std::make_shared<EncodeStage>("m4a-aac-256"),
        std::make_shared<TranscribeStage>(transcriber, "base.en", diarizer, false, log),
        std::make_shared<SummarizeStage>(model),
        std::make_shared<ClassifyStage>(model, root, RoutingConfig{},
                                        std::vector<ClassifyStage::Destination>{{"Team/", {"weekly review"}}},
                                        std::make_shared<ProcessCommandRunner>()),
        std::make_shared<PersistStage>(root, "gemma4:12b", true, std::nullopt, log),
    };
    const PipelineEngine engine(AppConfig{}, std::make_shared<ProcessCommandRunner>(), std::move(stages), log,
                                [](StageID) {});

    const PipelineContext done = engine.process(capture.recording, dir / "scratch");

    // The archive is placed beside the capture, not in the scratch folder.
    EXPECT_EQ(done.archivedAudioURL->path(), dir / "captures" / "a" / "audio-archive.m4a");
    // The archive is not transcribed, since attribution from the two tracks succeeds.
    EXPECT_EQ(transcriber->calls(), (std::vector<std::string>{"audio.caf base.en", "system.caf base.en"}));
    EXPECT_EQ(diarizer->calls(), (std::vector<std::string>{"system.caf enrolling audio.caf"}));
    // The note comes first and the audio second; the assertion protects the indexing that follows.
    ASSERT_EQ(done.finalPaths.size(), 2u);
    const fs::path note = done.finalPaths[0].path();
    EXPECT_EQ(note, root / "Team" / "2026-03-05-1407-zoom.md");
    EXPECT_EQ(AudioTools::probeCodec(done.finalPaths[1].path()), "aac");

    const std::string text = FileIO::read(note);
    const std::vector<std::string> turns = {
        "**Me:** [0:00] Good morning, this is the weekly review.",
        "**Speaker 1:** [0:01] Hello from the other side, the budget needs another look.",
        "**Speaker 2:** " + SpeakerTurns::stamp(second + 1.1) + " I agree, we will send the numbers tomorrow.",
        "**Me:** [0:09] Thanks, see you Friday.",
    };
    // Each search starts behind the previous match, so the turns must appear in this order.
    // Starting at the heading keeps a sentence quoted earlier in the note from counting.
    size_t at = text.find("## Transcript");
    ASSERT_NE(at, std::string::npos) << text;
    for (const std::string& turn : turns) {
        const size_t found = text.find(turn, at);
        ASSERT_NE(found, std::string::npos) << turn << "\n" << text;
        at = found + turn.size();
    }
    EXPECT_NE(text.find("speakers: [\"Me\", \"Speaker 1\", \"Speaker 2\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("  \"Speaker 1\": 0.30  # low"), std::string::npos) << text;

    // The speaker data stays in the run's scratch folder for voice harvesting.
    EXPECT_TRUE(fs::exists(done.userInfo.at("speakerEmbeddings")));
    // The clip list is written here because the capture provides tracks that can be read and cut.
    EXPECT_TRUE(fs::exists(done.userInfo.at("speakerClips")));
    // Expected as 0.3, without the extra digits that appear when the float is widened to a double.
    EXPECT_EQ(done.userInfo.at("speakerConfidence"), "{\"Speaker 1\":0.3}");
    EXPECT_NE(std::find(logs.begin(), logs.end(), "transcribe: attributed 4 turns across 3 speakers"), logs.end());
}

}  // namespace
