/*
 * Runs TranscribeStage against scripted recognisers and diarizers and checks the note it writes,
 * the lines it logs and the calls it makes. The fixture holds the recording, the pipeline context
 * and the collaborators. A test fills these in first, then run() builds a stage from them, and
 * body() reads the note through the transcriptURL that the stage left in the context. A
 * parameterised table covers the choice between speaker-labelled call and room transcripts and the
 * plain one, fallbacks included. Scripts are keyed by file name, and the tests create no audio
 * files.
 */
#include "engine/stages/TranscribeStage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptedDiarizer.h"
#include "ScriptedTranscriber.h"
#include "engine/stages/StubTranscriber.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Json.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::ScriptedDiarizer;
using mirelo::testing::ScriptedTranscriber;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::JsonText;
using platform::foundation::Url;

namespace {

using Script = std::map<std::string, ScriptedTranscriber::Answer>;

// One row of the table: the tracks and settings the stage gets, then what it must produce. Rows
// are filled by position, so a field inserted in the middle shifts the later values of each row.
struct PathCase {
    const char* what;
    bool room = false;
    bool micTrack = true;
    bool systemTrack = true;
    // Seconds added to the system track's times to place them among the microphone's. Empty is a
    // separate state that must act like 0.
    std::optional<double> offset;
    // Decides the source of the plain transcript: audio-archive.m4a when true, audio.caf when
    // false.
    bool archived = true;
    // Each answer is a list of segments and an error text, which is empty when transcription
    // succeeds.
    Script script;
    std::optional<DiarizationOutcome> outcome;  // with `diarizerError` empty and no outcome: no diarizer
    std::string diarizerError;
    // Text below the transcript heading, without the final newline, which the test adds.
    std::string body;
    std::vector<std::string> logs;
    // File name and model in call order, so a row also shows which sources were tried before the
    // one that was used.
    std::vector<std::string> transcriberCalls;
    // For a call the entry also names the microphone file after "enrolling"; for a room it is just
    // the diarized file. Not read in a row without a diarizer.
    std::vector<std::string> diarizerCalls;
};

// State shared by the tests. Both collaborators start null and room starts false, so a test needs
// to set a transcriber before run(), while a null diarizer is a valid setup.
class TranscribeStageTest : public ::testing::Test {
protected:
    // The recording has a title but no active app, and the expected slug is
    // 2026-03-05-1407-recording, so the title does not enter the file name.
    TranscribeStageTest() {
        recording.audioURL = Url::fileURL(dir / "audio.caf");
        recording.startedAt = *Iso8601::parse("2026-03-05T14:07:09Z");
        recording.title = "Sync";
        context.scratchDir = Url::fileURL(dir.path(), true);
    }

    // Runs the stage; the lines it logged that are its own ("transcribe: ...").
    std::vector<std::string> run() {
        std::vector<std::string> own;
        // The callback writes to own by reference, so own is declared first and outlives the
        // stage. Lines from helpers, such as those starting with "mixer: ", are dropped.
        TranscribeStage stage(transcriber, "base.en", diarizer, room, [&](const std::string& line) {
            if (line.starts_with("transcribe: ")) own.push_back(line);
        });
        // Copied only now, so that what a test changed in recording beforehand reaches the stage.
        context.recording = recording;
        stage.run(context, {});
        return own;
    }

    // Needs a finished run, since it follows transcriptURL. Cutting after the heading skips the
    // front matter but keeps the note's last newline.
    std::string body() const {
        const std::string text = FileIO::read(context.transcriptURL->path());
        const std::string heading = "\n## Transcript\n\n";
        return text.substr(text.find(heading) + heading.size());
    }

    // Declared first, so it is in place before the other members are built. The slug uses local
    // time: 14:07 UTC appears as 1407 because the zone is UTC.
    mirelo::testing::ScopedEnv tz{"TZ", "UTC"};
    mirelo::testing::TempDir dir;
    Recording recording;
    PipelineContext context;
    bool room = false;
    std::shared_ptr<ScriptedTranscriber> transcriber;
    std::shared_ptr<ScriptedDiarizer> diarizer;
};

// GoogleTest builds a new fixture for each row, so no row sees the context or files of another.
class TranscribePaths : public TranscribeStageTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(TranscribePaths, ChoosesTheTranscriptAndLogs) {
    const PathCase& c = GetParam();
    room = c.room;
    if (c.micTrack) recording.micAudioURL = Url::fileURL(dir / "mic.caf");
    if (c.systemTrack) recording.systemAudioURL = Url::fileURL(dir / "system.caf");
    recording.systemAudioStartOffset = c.offset;
    if (c.archived) context.archivedAudioURL = Url::fileURL(dir / "audio-archive.m4a");
    transcriber = std::make_shared<ScriptedTranscriber>(c.script);
    // An error text alone is enough to create a diarizer, with an empty outcome to go with it.
    // With neither, the pointer stays null, which tests a missing diarizer rather than a failing
    // one.
    if (c.outcome || !c.diarizerError.empty()) {
        diarizer = std::make_shared<ScriptedDiarizer>(c.outcome.value_or(DiarizationOutcome{}), c.diarizerError);
    }

    // This has to come first: run() fills the context that body() reads and the call lists
    // compared below.
    EXPECT_EQ(run(), c.logs);
    EXPECT_EQ(body(), c.body + "\n");
    EXPECT_EQ(transcriber->calls(), c.transcriberCalls);
    if (diarizer) {
        EXPECT_EQ(diarizer->calls(), c.diarizerCalls);
    }
}

// The turn at 9.5 is listed before the one at 2.5, so numbering by list position would give the
// wrong names. By first speech "3" becomes Speaker 1 and "SPEAKER_07" becomes Speaker 2.
// Embeddings, confidence and affiliations are still keyed by the raw labels.
const DiarizationOutcome callOutcome{
    {{"SPEAKER_07", 9.5, 13}, {"3", 2.5, 6}},
    {{"3", {0.25f, -0.5f}}, {"SPEAKER_07", {1, 0}}},
    {{"3", 0.5f}},
    {{"SPEAKER_07", "Acme / Sales"}},
};

// With an offset of 12.5, "Hi from afar." moves from 3 to 15.5, stamped 0:16, and "Second voice."
// from 10 to 22.5, stamped 0:23, so "Bye now." at 20 falls between them. Speakers are matched on
// the unshifted times: 3 to 5 lies inside the turn 2.5 to 6, while 15.5 lies in no turn. With
// offset 0 and a single label, both system lines come before 20 and merge into one turn.
const Script callScript{
    {"mic.caf", {{{0, 2, "Hello there."}, {20, 22, "Bye now."}}, ""}},
    {"system.caf", {{{3, 5, "Hi from afar."}, {8, 9, "[no speech detected]"}, {10, 12, "Second voice."}}, ""}},
    {"audio-archive.m4a", {{{0, 30, "The whole call."}}, ""}},
};

const std::vector<std::string> callCalls{"mic.caf base.en", "system.caf base.en"};
// The archive comes last because it is transcribed only once attribution from the two tracks has
// yielded nothing.
const std::vector<std::string> plainCallCalls{"mic.caf base.en", "system.caf base.en", "audio-archive.m4a base.en"};

// The no-speech segment is dropped, which leaves four turns. The archive has a text of its own, so
// the body shows which source was used.
const Script roomScript{
    {"mic.caf",
     {{{0, 2, "First."}, {2, 4, "[no speech detected]"}, {4, 6, "Second."}, {6, 8, "Third."}, {9, 10, "Fourth."}}, ""}},
    {"audio-archive.m4a", {{{0, 10, "Everything."}}, ""}},
};

// "7" speaks at 0 and becomes Speaker 1, "SPEAKER_02" speaks at 4 and becomes Speaker 2; the
// digits in the labels do not count. "Fourth.", from 9 to 10, overlaps no turn and is expected
// under Speaker 1, although Ann's turn ends nearest to it.
const DiarizationOutcome roomOutcome{{{"SPEAKER_02", 4, 6}, {"7", 0, 2}, {"Ann", 6, 8}}, {}, {}, {}};

// The fallbacks differ by path: a call whose diarization fails still separates Me from Others by
// track, whereas a room falls back to one unlabeled text. A track that fails or holds no speech is
// never passed to the diarizer. Tests are named by index, so inserting a row renames those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Paths, TranscribePaths,
    ::testing::Values(
        PathCase{"call: system turns placed by the offset after their speakers are decided",
                 false, true, true, 12.5, true, callScript, callOutcome, "",
                 "**Me:** [0:00] Hello there.\n\n**Speaker 1:** [0:16] Hi from afar.\n\n**Me:** [0:20] Bye now.\n\n"
                 "**Speaker 2:** [0:23] Second voice.",
                 {"transcribe: attributed 4 turns across 3 speakers"}, callCalls, {"system.caf enrolling mic.caf"}},
        PathCase{"call: an absent offset counts as 0, no diarizer gives Others",
                 false, true, true, std::nullopt, true,
                 {{"mic.caf", {{{0, 1, "A."}}, ""}}, {"system.caf", {{{3, 4, "B."}}, ""}}}, std::nullopt, "",
                 "**Me:** [0:00] A.\n\n**Others:** [0:03] B.",
                 {"transcribe: attributed 2 turns across 2 speakers"}, callCalls, {}},
        PathCase{"call: diarization failing labels the other side as one voice",
                 false, true, true, 0, true, callScript, std::nullopt, "no models",
                 "**Me:** [0:00] Hello there.\n\n**Others:** [0:03] Hi from afar. Second voice.\n\n**Me:** [0:20] Bye now.",
                 {"transcribe: diarization unavailable (no models) \u2014 labeling the other side as one voice",
                  "transcribe: attributed 3 turns across 2 speakers"},
                 callCalls, {"system.caf enrolling mic.caf"}},
        PathCase{"call: a silent system track is not diarized",
                 false, true, true, 0, true,
                 {{"mic.caf", {{{0, 0, "Only me."}}, ""}}, {"system.caf", {{{0, 5, "[no speech detected]"}}, ""}}},
                 callOutcome, "", "**Me:** Only me.", {"transcribe: attributed 1 turn across 1 speaker"}, callCalls,
                 {}},
        PathCase{"call: a track failing gives the mixed transcript",
                 false, true, true, 0, true,
                 {{"mic.caf", {{{0, 1, "A."}}, ""}}, {"system.caf", {{}, "decoder broke"}},
                  {"audio-archive.m4a", {{{0, 30, "The whole call."}}, ""}}},
                 callOutcome, "", "[0:00] The whole call.",
                 {"transcribe: attribution failed (decoder broke) \u2014 using the mixed transcript"}, plainCallCalls, {}},
        PathCase{"call: no speech on either track gives the plain transcript",
                 false, true, true, 0, true,
                 {{"audio-archive.m4a", {{{1, 3, "Something."}}, ""}}}, callOutcome, "", "[0:01] Something.", {},
                 plainCallCalls, {}},
        PathCase{"call: one track only is plain, without a log line",
                 false, true, false, 0, false, {{"audio.caf", {{{0, 0, "Plain text."}}, ""}}}, callOutcome, "",
                 "Plain text.", {}, {"audio.caf base.en"}, {}},
        PathCase{"room: anonymous labels renumbered by first speech, names kept",
                 true, true, false, std::nullopt, true, roomScript, roomOutcome, "",
                 "**Speaker 1:** [0:00] First.\n\n**Speaker 2:** [0:04] Second.\n\n**Ann:** [0:06] Third.\n\n"
                 "**Speaker 1:** [0:09] Fourth.",
                 {"transcribe: room \u2014 4 turns across 3 voices: Speaker 1, Speaker 2, Ann"}, {"mic.caf base.en"},
                 {"mic.caf"}},
        PathCase{"room: without a microphone track the archive is diarized",
                 true, false, false, std::nullopt, true, {{"audio-archive.m4a", {{{0, 0, "Hello."}}, ""}}},
                 DiarizationOutcome{{{"1", 0, 5}}, {}, {}, {}}, "", "**Speaker 1:** Hello.",
                 {"transcribe: room \u2014 1 turn across 1 voice: Speaker 1"}, {"audio-archive.m4a base.en"},
                 {"audio-archive.m4a"}},
        PathCase{"room: only no-speech segments give the plain transcript, without a log line",
                 true, true, false, std::nullopt, false,
                 {{"mic.caf", {{{0, 1, "[no speech detected]"}}, ""}},
                  {"audio.caf", {{{0, 1, "[no speech detected]"}}, ""}}},
                 roomOutcome, "", "[0:00] [no speech detected]", {}, {"mic.caf base.en", "audio.caf base.en"}, {}},
        PathCase{"room: without a diarizer the transcript is plain",
                 true, true, false, std::nullopt, true, roomScript, std::nullopt, "", "[0:00] Everything.", {},
                 {"mic.caf base.en", "audio-archive.m4a base.en"}, {}},
        PathCase{"room: diarization failing gives one unlabeled transcript",
                 true, true, false, std::nullopt, true, roomScript, std::nullopt, "segmentation failed",
                 "[0:00] Everything.",
                 {"transcribe: room diarization unavailable (segmentation failed) \u2014 one unlabeled transcript"},
                 {"mic.caf base.en", "audio-archive.m4a base.en"}, {"mic.caf"}},
        PathCase{"room: transcription failing gives the plain transcript",
                 true, true, false, std::nullopt, true,
                 {{"mic.caf", {{}, "no audio"}}, {"audio-archive.m4a", {{{0, 10, "Everything."}}, ""}}}, roomOutcome, "",
                 "[0:00] Everything.",
                 {"transcribe: room attribution failed (no audio) \u2014 using the plain transcript"},
                 {"mic.caf base.en", "audio-archive.m4a base.en"}, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(TranscribeStageTest, TheCallPathLeavesTheSpeakerData) {
    recording.micAudioURL = Url::fileURL(dir / "mic.caf");
    recording.systemAudioURL = Url::fileURL(dir / "system.caf");
    transcriber = std::make_shared<ScriptedTranscriber>(callScript);
    diarizer = std::make_shared<ScriptedDiarizer>(callOutcome);
    std::vector<std::string> all;
    // Built by hand because run() would filter out the "mixer: " lines counted below.
    TranscribeStage stage(transcriber, "base.en", diarizer, false, [&](const std::string& line) { all.push_back(line); });
    context.recording = recording;
    stage.run(context, {});

    // The tracks do not exist, so no clip is cut and no clip list is written.
    const std::string embeddings = (dir / "speaker-embeddings.json").string();
    // The whole map is compared, so an unexpected key, such as one for clips, fails the test too.
    EXPECT_EQ(context.userInfo, (std::map<std::string, std::string>{{"slug", "2026-03-05-1407-recording"},
                                                                    {"speakerEmbeddings", embeddings},
                                                                    {"speakerConfidence", "{\"Speaker 1\":0.5}"}}));
    // Parsing both sides makes spacing irrelevant. The numbers are exact in binary, so they can be
    // compared without a tolerance.
    EXPECT_EQ(JsonText::parse(FileIO::read(embeddings)),
              JsonText::parse(R"({"Speaker 1":[0.25,-0.5],"Speaker 2":[1.0,0.0]})"));
    EXPECT_FALSE(std::filesystem::exists(dir / "speaker-clips.json"));
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& l) { return l.starts_with("mixer: clip source unreadable"); }),
              2);

    const std::string note = FileIO::read(context.transcriptURL->path());
    // The search text reaches from the newline before the speakers to the closing dashes, which
    // fixes the order of these keys and their place at the end of the front matter. "Acme" is the
    // part of "Acme / Sales" before the slash.
    EXPECT_NE(note.find("\nspeakers: [\"Me\", \"Speaker 1\", \"Speaker 2\"]\nspeaker_confidence:\n"
                        "  \"Speaker 1\": 0.50  # low\norgs: [\"Acme\"]\nspeaker_affiliations:\n"
                        "  \"Speaker 2\": \"Acme / Sales\"\n---\n"),
              std::string::npos)
        << note;
}

TEST_F(TranscribeStageTest, APlainPathFailureFailsTheStageWithNothingWritten) {
    // With no separate tracks and no archive, audio.caf is the only source, so there is nothing to
    // fall back to and the exception leaves the stage.
    transcriber = std::make_shared<ScriptedTranscriber>(Script{{"audio.caf", {{}, "recognizer unavailable"}}});
    try {
        run();
        FAIL() << "expected the recognizer's error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "recognizer unavailable");
    }
    // Not even the slug may be set, and the folder checked below is also the scratch folder, so a
    // partly written note would show up.
    EXPECT_FALSE(context.transcriptURL);
    EXPECT_TRUE(context.userInfo.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(TranscribeStageTest, TheStubNamesTheArchiveAndMakesUntimedTurns) {
    context.archivedAudioURL = Url::fileURL(dir / "audio-archive.m4a");
    TranscribeStage plain(std::make_shared<StubTranscriber>(), "m", nullptr, false, [](const std::string&) {});
    context.recording = recording;
    plain.run(context, {});
    EXPECT_EQ(body(), "[transcription pending \u2014 WhisperKit not yet wired. Audio at audio-archive.m4a]\n");

    // The archive is still set in the context, yet the two tracks now take precedence. Start time
    // and app are unchanged, so the slug stays the same and body() reads the second note. Untimed
    // turns carry no stamp.
    recording.micAudioURL = Url::fileURL(dir / "mic.caf");
    recording.systemAudioURL = Url::fileURL(dir / "system.caf");
    context.recording = recording;
    plain.run(context, {});
    EXPECT_EQ(body(), "**Me:** [transcription pending \u2014 WhisperKit not yet wired. Audio at mic.caf]\n\n"
                      "**Others:** [transcription pending \u2014 WhisperKit not yet wired. Audio at system.caf]\n");
}

}  // namespace
