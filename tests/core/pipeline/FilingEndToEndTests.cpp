/*
 * Runs a recording through the whole pipeline and checks the files that come out of it. Encoding
 * and transcribing are replaced by small scripted stages, while the summarize, classify and
 * persist stages are the real ones, working on a model that needs no language model. Each stage
 * leaves its results in the PipelineContext for the next, so their order matters: the archive and
 * transcript must exist before they are summarized, routed and filed. The fixture supplies a fixed
 * recording, temporary folders and a record of the stages started.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <iostream>

#include "core/audio/SpeakerTurns.h"
#include "core/pipeline/PipelineEngine.h"
#include "core/providers/CascadingChatModel.h"
#include "core/providers/ExtractiveChatModel.h"
#include "core/providers/ProcessCommandRunner.h"
#include "core/stages/ClassifyStage.h"
#include "core/stages/PersistStage.h"
#include "core/stages/SummarizeStage.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

// Stand-in for the encode stage: an archive beside a CAF recording.
class ScriptedEncodeStage final : public PipelineStage {
public:
    StageID id() const override { return StageID::encode; }
    void run(PipelineContext& context, std::stop_token) override {
        // The archive goes into the recording's own folder, not into scratch. The typed note test
        // relies on this when it looks there to prove that the stage did not run.
        const fs::path archive = context.recording.audioURL.path().parent_path() / "audio-archive.m4a";
        FileIO::write(archive, "ENCODED AUDIO");
        context.archivedAudioURL = Url::fileURL(archive);
    }
};

// Stand-in for the transcribe stage: the transcript note as that stage writes it, from
// fixed turns.
class ScriptedTranscribeStage final : public PipelineStage {
public:
    // The turns are fixed when the stage is built, so the audio content has no influence on the
    // transcript.
    explicit ScriptedTranscribeStage(std::vector<SpeakerTurn> turns) : turns_(std::move(turns)) {}
    StageID id() const override { return StageID::transcribe; }
    void run(PipelineContext& context, std::stop_token) override {
        const std::string slug = context.recording.slug();
        std::string speakers;
        // Each speaker adds a line that starts with its own line break, so this key stands alone
        // on its line with the indented entries under it.
        std::string confidence = "speaker_confidence:";
        for (const std::string& speaker : SpeakerTurns::speakers(turns_)) {
            // Gives a quoted list such as "Speaker 1", "Speaker 2", with the comma placed before
            // each name but the first.
            speakers += (speakers.empty() ? "\"" : ", \"") + speaker + "\"";
            confidence += "\n  \"" + speaker + "\": 0.00  # none";
        }
        // An untitled recording gets the title "Recording", which the filing test later expects to
        // have been replaced.
        const std::string note = "---\ntitle: \"" + context.recording.title.value_or("Recording") +
                                 "\"\naudio_file: " + slug + ".m4a\nspeakers: [" + speakers + "]\n" + confidence +
                                 "\n---\n\n## Transcript\n\n" + SpeakerTurns::markdown(turns_, true) + "\n";
        const fs::path path = context.scratchDir.path() / (slug + ".md");
        FileIO::write(path, note);
        context.transcriptURL = Url::fileURL(path);
        // The same slug names the scratch note and its audio_file entry, so the two agree.
        context.userInfo["slug"] = slug;
    }

private:
    std::vector<SpeakerTurn> turns_;
};

class FilingEndToEndTest : public ::testing::Test {
protected:
    FilingEndToEndTest() {
        // Only the captures folder is made here. The knowledge and vault folders do not exist yet,
        // so the run itself has to create them.
        fs::create_directories(captures);
        recording.id = *Uuid::parse("1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D");
        // With the time zone fixed to UTC, this start and the app name below give the slug
        // 2025-03-04-0905-zoom that the file names are checked against.
        recording.startedAt = *Iso8601::parse("2025-03-04T09:05:00Z");
        recording.endedAt = recording.startedAt.adding(1800);
        recording.activeApp = ActiveAppContext{"Zoom", "us.zoom.xos", recording.startedAt};
    }

    PipelineEngine engine() {
        // With the extractive model as the only one in the cascade, the result is the same on each
        // run and needs no server.
        const auto model = std::make_shared<CascadingChatModel>(
            CascadingChatModel::Models{std::make_shared<ExtractiveChatModel>()});
        // Acme and "quarterly review" both occur in the scripted transcript, while "standup" and
        // "retro" do not, so only the first folder can match.
        const std::vector<RoutingConfig::Destination> destinations = {
            {"Clients/Acme/", {"acme", "quarterly review"}},
            {"Team/", {"standup", "retro"}},
        };
        std::vector<std::shared_ptr<PipelineStage>> stages = {
            std::make_shared<ScriptedEncodeStage>(),
            std::make_shared<ScriptedTranscribeStage>(std::vector<SpeakerTurn>{
                {"Speaker 1", 0, "Hi, this is Norella from Acme, welcome to the quarterly review."},
                {"Speaker 2", 6, "Thanks Norella. The budget for the next quarter needs another pass."},
                {"Speaker 1", 14, "We will send the revised budget to the whole team on Friday."},
            }),
            std::make_shared<SummarizeStage>(model),
            std::make_shared<ClassifyStage>(model, root, RoutingConfig{}, destinations,
                                            std::make_shared<ProcessCommandRunner>()),
            std::make_shared<PersistStage>(root, "gemma4:12b", true, vault,
                                           [this](const std::string& line) { log("persist", line); }),
        };
        // The callbacks hold the fixture's address, so the engine must not outlive the test that
        // made it.
        return PipelineEngine(
            AppConfig{}, std::make_shared<ProcessCommandRunner>(), std::move(stages),
            [this](const std::string& line) { log("pipeline", line); },
            [this](StageID id) {
                // The lock keeps the list whole if the engine reports a stage from another thread.
                std::lock_guard lock(mutex);
                started.push_back(id);
            });
    }

    void log(const std::string& area, const std::string& line) {
        std::lock_guard lock(mutex);
        logs.push_back(area + ": " + line);
    }

    // Without a fixed zone, a local time in the file names would depend on the machine running the
    // test.
    mirelo::testing::ScopedEnv tz{"TZ", "UTC"};
    // Must stay above the three paths below, which are initialized from it in the order of
    // declaration.
    mirelo::testing::TempDir dir;
    fs::path captures = dir / "captures";
    fs::path root = dir / "Knowledge";
    fs::path vault = dir / "Vault";
    Recording recording;
    std::mutex mutex;
    std::vector<StageID> started;
    std::vector<std::string> logs;
};

TEST_F(FilingEndToEndTest, ARecordingIsFiledWithItsSummaryAndAudio) {
    recording.audioURL = Url::fileURL(captures / "mic.caf");
    FileIO::write(captures / "mic.caf", "RAW CAF");

    const PipelineContext done = engine().process(recording, dir / "scratch");

    EXPECT_EQ(started, (std::vector<StageID>{StageID::encode, StageID::transcribe, StageID::summarize,
                                             StageID::classify, StageID::persist}));
    ASSERT_TRUE(done.routing);
    // The sum is spelled out because of rounding: in doubles 0.7 + 0.2 comes to
    // 0.8999999999999999, not to the literal 0.9.
    EXPECT_EQ(*done.routing, (RoutingDecision{"Clients/Acme/", std::nullopt, 0.7 + 0.1 * 2, "rails: matched acme"}));

    // The fallback model's title names no files: the transcribed names stay.
    EXPECT_FALSE(done.userInfo.contains("summaryTitle"));
    const fs::path folder = root / "Clients" / "Acme";
    const fs::path note = folder / "2025-03-04-0905-zoom.md";
    const fs::path audio = folder / "2025-03-04-0905-zoom.m4a";
    // The note comes first and the audio second; the size is asserted because both are then read
    // by index.
    ASSERT_EQ(done.finalPaths.size(), 2u);
    EXPECT_EQ(done.finalPaths[0].path(), note);
    EXPECT_EQ(done.finalPaths[1].path(), audio);

    EXPECT_EQ(FileIO::read(audio), "ENCODED AUDIO");
    const std::string text = FileIO::read(note);
    std::cerr << text << "\n====\n" << FileIO::read(vault / "Clients" / "Acme" / "2025-03-04-0905-zoom.md");
    const auto split = SummarizeStage::splitFrontmatter(text);
    EXPECT_TRUE(split.frontmatter.starts_with("title: \"")) << text;
    EXPECT_EQ(split.frontmatter.find("title: \"Recording\""), std::string::npos) << text;
    // The line breaks in these strings make them match whole lines and not parts of longer ones.
    // The break put before the front matter lets its first line match as well.
    for (const std::string line :
         {"\ndescription: \"", "\naudio_file: 2025-03-04-0905-zoom.m4a\n", "\nsorted: true\n",
          "\nsorted_to: Clients/Acme/\n", "\nsorted_by: keywords\n", "\nsorted_note: \"rails: matched acme\"\n",
          "\nrecording_id: 1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D"})
        EXPECT_NE(("\n" + split.frontmatter).find(line), std::string::npos) << line << "\n" << text;
    EXPECT_TRUE(split.body.starts_with("## Summary\n\n**TL;DR:** ")) << text;
    EXPECT_NE(split.body.find("generated without a language model"), std::string::npos);
    // The summary is placed in front of the transcript, whose heading, speaker names and times
    // must come through unchanged.
    EXPECT_NE(split.body.find("\n\n## Transcript\n\n**Speaker 1:** [0:00] Hi, this is Norella"), std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("on Friday.\n"));

    // The vault got its copy, pointing at the filed audio.
    const std::string mirror = FileIO::read(vault / "Clients" / "Acme" / "2025-03-04-0905-zoom.md");
    // The vault copy leaves audio_file empty and gives the full path in audio_path, because the
    // audio is filed in the knowledge folder and not beside the copy.
    EXPECT_NE(mirror.find("\naudio_file: \n"), std::string::npos);
    EXPECT_NE(mirror.find("\naudio_path: " + audio.string() + "\n"), std::string::npos);
    EXPECT_FALSE(done.userInfo.contains("vaultMirrorError"));

    // Nothing in the scratch folder was lost on the way, and the capture stays.
    EXPECT_EQ(FileIO::read(captures / "mic.caf"), "RAW CAF");
    // The scratch note is still there after filing, so the persist stage must copy it and not move
    // it.
    EXPECT_TRUE(fs::exists(done.scratchDir.path() / "2025-03-04-0905-zoom.md"));
}

TEST_F(FilingEndToEndTest, ATypedNoteSkipsEncodeAndTranscribe) {
    fs::create_directories(captures / "typed");
    recording.audioURL = Url::fileURL(captures / "typed" / "note.md");
    recording.isNote = true;
    recording.title = "Acme follow-up";
    // The fixture's constructor sets an end time and an app for a call; a typed note has neither.
    recording.endedAt.reset();
    recording.activeApp.reset();
    FileIO::write(captures / "typed" / "note.md", "Call Acme back about the quarterly review.\n");

    const PipelineContext done = engine().process(recording, dir / "scratch");

    EXPECT_EQ(started, (std::vector<StageID>{StageID::summarize, StageID::classify, StageID::persist}));
    // No transcript: nothing to summarise or classify, and the note itself is copied as the
    // recording's file into the folder used without a decision.
    EXPECT_FALSE(done.transcriptURL);
    // The note mentions both Acme keywords, but with no transcript nothing is matched against
    // them.
    EXPECT_FALSE(done.routing);
    ASSERT_EQ(done.finalPaths.size(), 1u);
    // The file keeps its own name, note.md, and is not renamed after a slug.
    EXPECT_EQ(done.finalPaths[0].path(), root / "mirelo" / "note.md");
    EXPECT_EQ(FileIO::read(root / "mirelo" / "note.md"), "Call Acme back about the quarterly review.\n");
    EXPECT_FALSE(fs::exists(captures / "typed" / "audio-archive.m4a"));
}

}  // namespace
