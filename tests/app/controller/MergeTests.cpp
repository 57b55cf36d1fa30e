/*
 * Merges recordings through a real AppController in a temporary folder and checks the history
 * rows, the joined audio, the recording handed to the pipeline and the Trash. The fixture puts
 * finished rows straight into the history, and a test passes their ids to promptMerge, which asks
 * first, or to mergeRecordings, which does not. Tests that start a join wait until the controller
 * is idle before they look at the outcome. Expected offsets are computed from the times in the
 * source rows, whose lengths are measured from the spoken files. Refused selections run on the
 * same fixture, one parameter for each case.
 */
#include <gtest/gtest.h>

#include <QMessageBox>

#include "app/controller/AppController.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/controller/LibraryTestSupport.h"
#include "core/audio/AudioMixer.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/qt/ModalAnswer.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
namespace AudioTools = mirelo::testing::AudioTools;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Uuid;

// Two finished recordings of one meeting, each spoken by espeak-ng and filed as a note, the
// second starting 30 minutes after the first ended; a real Trash under $XDG_DATA_HOME.
class Merge : public ::testing::Test {
public:
    // The members below are set up before this body runs, so TZ and XDG_DATA_HOME are in place
    // when the controller is made.
    Merge() {
        testing::writeConfig(dir / "config.json", testing::testConfig(dir / "notes", dir / "ctx.json"));
        controller = std::make_unique<AppController>(testing::testOptions(dir.path(), log));
    }
    // The controller must have no work in flight when the members are torn down. Waiting for
    // idle() instead would run into the time limit after a test that leaves a row in processing on
    // purpose, as the busyRow case does.
    ~Merge() override { testing::waitFor([&] { return controller->workInFlight() == 0; }); }

    // Files one finished recording: an audio file in its own capture folder, a small note and a
    // completed row. The name picks the folder, the note's file name and the voice. Empty words
    // write bytes that cannot be decoded, for tests where the audio is never joined or where
    // joining has to fail.
    RecordingRecord add(const std::string& name, const std::string& title, Date start, const std::string& words) {
        const fs::path audio = dir / "support" / "captures" / name / "audio-archive.wav";
        fs::create_directories(audio.parent_path());
        if (words.empty())
            FileIO::write(audio, "these bytes are no audio at all");
        else
            AudioTools::speak(audio, words, name == "first" ? "en+m3" : "en+f4");
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = title;
        row.recordedAt = start;
        // Undecodable bytes have no length to measure, so such a row is given 3 seconds; spoken
        // audio is probed, which keeps the row's end true to its file.
        row.endedAt = start.adding(words.empty() ? 3.0 : AudioTools::probeDuration(audio));
        row.activeApp = "Zoom";
        row.isCall = true;
        row.callKey = "zoom|2025-12-15";
        row.status = RecordingRecord::Status::completed;
        row.captureDir = audio.parent_path().string();
        row.audioPath = audio.string();
        row.documentPath = (dir / "notes" / "work" / (name + ".md")).string();
        fs::create_directories(dir / "notes" / "work");
        FileIO::write(*row.documentPath, "---\ntitle: \"" + title + "\"\n---\n");
        controller->history().upsert(row);
        return row;
    }
    // The second start is counted from the first end, so the gap is 1800 seconds however long the
    // speech turns out. The first row must therefore be added before the second.
    void addPair(bool audible = true) {
        first = add("first", "Budget review", start, audible ? "we start with the budget for next year" : "");
        second = add("second", "Budget review", first.endedAt->adding(1800), audible ? "and we agree on the numbers" : "");
    }
    // The later recording comes first, so a merge that joined the parts in the order of selection
    // would fail the offset checks.
    std::vector<Uuid> ids() const { return {second.id, first.id}; }  // any order
    // Finds the merged row as the one whose id belongs to neither source, which works both before
    // and after the sources are removed. It returns a copy, so a test has to call it again to see
    // later changes, and gives nothing when no merge has added a row.
    std::optional<RecordingRecord> mergedRow() const {
        for (const auto& row : controller->history().records())
            if (row.id != first.id && row.id != second.id) return row;
        return std::nullopt;
    }
    // Allows a full minute, as the audio has to be joined before the run over it can finish.
    bool waitForRuns() {
        return testing::waitFor([&] { return testing::idle(*controller); },
                                std::chrono::milliseconds(60000));
    }

    // The order of these members matters. The folder comes first because the environment and the
    // settings point into it, and the controller comes after the log and the folder so that it is
    // destroyed before them.
    mirelo::testing::TempDir dir;
    // The alert shows clock times such as 10:00 AM, which match the expected text only in a fixed
    // time zone.
    mirelo::testing::ScopedEnv zone{"TZ", std::string("UTC")};
    // Keeps the Trash inside the temporary folder, where the test can look into it and the user's
    // own Trash stays untouched.
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};
    const Date start = Date::fromUnixSeconds(1765792800);  // Monday 2025-12-15 10:00 UTC
    testing::LogLines log;
    std::unique_ptr<AppController> controller;
    RecordingRecord first;
    RecordingRecord second;
};

// Follows one merge in the order it happens: the alert, the new row at once, the joined file, the
// run over it, and last the removal of the sources.
TEST_F(Merge, PromptsWithTheCautionThenJoinsAtTheRealOffsetsAndTrashesTheSources) {
    addPair();
    const double span = second.endedAt->secondsSince(start);
    std::vector<std::string> mergeStages;
    // Collects the stages the merge's own job goes through. The signal can come several times
    // during one stage, so a stage equal to the last one is not added again and the first two
    // entries can be compared by index.
    QObject::connect(controller.get(), &AppController::changed, [&] {
        for (const auto& job : controller->processingJobs())
            if (job.id != first.id && job.id != second.id &&
                (mergeStages.empty() || mergeStages.back() != job.stage))
                mergeStages.push_back(job.stage);
    });

    bool shown = false;
    // The answer has to be arranged before promptMerge opens the box. The flag shows that the box
    // did open; without it the expectations in here could be skipped unnoticed.
    testing::answerNextModal([&](QWidget* modal) {
        auto* alert = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(alert);
        shown = true;
        EXPECT_EQ(alert->text(), "Merge 2 recordings into one?");
        // The speech lasts some seconds, so the second recording starts a little after 10:30 and
        // the span is a little over 1800 seconds. Cut to whole minutes, both come out as the 30
        // shown here.
        EXPECT_EQ(alert->informativeText().toStdString(),
                  "\u2022 Budget review \u2014 Mon 10:00 AM\n\u2022 Budget review \u2014 Mon 10:30 AM\n\n"
                  "They will become one recording spanning 30 minutes, re-transcribed and re-filed as a single "
                  "note. The originals move to the Trash.\n\n"
                  "\u26A0\uFE0E There is a 30-minute gap between two of these.");
        ASSERT_EQ(alert->buttons().size(), 2);
        EXPECT_EQ(alert->defaultButton(), testing::alertButton(*alert, "Merge"));
        EXPECT_TRUE(testing::alertButton(*alert, "Cancel"));
        testing::alertButton(*alert, "Merge")->click();
    });
    controller->promptMerge(ids());
    EXPECT_TRUE(shown);

    // The new row comes first, before any audio is joined.
    auto row = mergedRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, RecordingRecord::Status::processing);
    EXPECT_EQ(row->title, "Budget review");
    EXPECT_EQ(row->recordedAt, start);
    EXPECT_EQ(row->endedAt, second.endedAt);
    EXPECT_EQ(row->activeApp, "Zoom");
    EXPECT_TRUE(row->isCall);
    EXPECT_EQ(row->callKey, "zoom|2025-12-15");
    EXPECT_FALSE(row->audioPath);
    // Both sources are still listed beside the new row at this point; they go only after the merge
    // has succeeded.
    EXPECT_EQ(controller->history().records().size(), 3u);

    ASSERT_TRUE(waitForRuns());
    // Listed at once, then joining until the run reports its own first stage.
    ASSERT_GE(mergeStages.size(), 2u);
    EXPECT_EQ(mergeStages[0], "Starting");
    EXPECT_EQ(mergeStages[1], "Joining audio");
    EXPECT_TRUE(log.contains("merge: joining 2 recordings spanning 30m into one"));

    // Read again, because the earlier copy still has the row as it was before the join.
    row = mergedRow();
    ASSERT_TRUE(row);
    const fs::path merged = dir / "support" / "captures" / row->id.string() / "merged.m4a";
    EXPECT_EQ(row->audioPath, merged.string());
    EXPECT_EQ(row->status, RecordingRecord::Status::completed) << row->errorText.value_or("");
    // The length must include the gap: parts put end to end would fall 1800 seconds short.
    EXPECT_NEAR(AudioTools::probeDuration(merged), span, 0.1);
    // The second voice starts where the second recording started; the gap stays silent.
    const int rate = 2000;
    // The low rate keeps half an hour of audio manageable, at 1800 * 2000 = 3.6 million samples.
    const auto samples = AudioTools::decodeFirstChannel(merged, rate);
    const double secondAt = second.recordedAt.secondsSince(start);
    EXPECT_GT(AudioTools::rms(samples, rate, 0, first.endedAt->secondsSince(start)), 0.005);
    // The window leaves out one second at each end, so that the edges of the speech do not count
    // against the silence.
    EXPECT_LT(AudioTools::rms(samples, rate, first.endedAt->secondsSince(start) + 1, secondAt - 1), 0.0005);
    EXPECT_GT(AudioTools::rms(samples, rate, secondAt, span), 0.005);
    // The run was handed the joined file.
    const Recording handed = testing::handedOver(dir / "ctx.json");
    EXPECT_EQ(handed.audioURL.path(), merged);
    EXPECT_EQ(handed.startedAt, start);
    EXPECT_EQ(handed.endedAt, second.endedAt);
    EXPECT_EQ(handed.title, "Budget review");
    // The sources had a single audio file each, so no separate microphone track may be named.
    EXPECT_FALSE(handed.micAudioURL);

    // The sources are gone: rows removed, notes in the Trash, capture folders kept.
    EXPECT_FALSE(controller->history().record(first.id));
    EXPECT_FALSE(controller->history().record(second.id));
    EXPECT_TRUE(fs::exists(dir / "data" / "Trash" / "files" / "first.md"));
    EXPECT_TRUE(fs::exists(dir / "data" / "Trash" / "files" / "second.md"));
    // Only the notes are trashed. The source audio stays in its capture folder as the backup the
    // log line speaks of.
    EXPECT_TRUE(fs::exists(*first.audioPath));
    EXPECT_TRUE(log.contains("delete: 'Budget review' \u2014 trashed first.md; backup kept"));
}

// Calls whose capture folders still hold their two tracks (as a filed call keeps them): the
// merge keeps both tracks of every part, each at its real offset, so that the other side of the
// first part is transcribed as the other side too, and the whole is a call named after its app
// even when the first part was not one.
TEST_F(Merge, EveryPartKeepsBothItsTracks) {
    // Builds a row whose capture folder holds two tracks, one voice on each. It differs from add()
    // in having no note and no call key, and in leaving the app out when the part is not a call.
    const auto part = [&](const std::string& name, Date at, bool isCall, const std::string& mine,
                          const std::string& theirs) {
        const fs::path folder = dir / "support" / "captures" / name;
        fs::create_directories(folder);
        const auto track = [&](const char* file, const std::string& words, const char* voice) {
            const fs::path spoken = dir / (name + "-" + file + ".wav");
            AudioTools::speak(spoken, words, voice);
            // A single input at offset 0 turns the spoken wav into the m4a track the capture
            // folder is expected to hold.
            ASSERT_TRUE(AudioMixer::assemble({{platform::foundation::Url::fileURL(spoken), 0}},
                                             platform::foundation::Url::fileURL(folder / file), {}));
        };
        track("meeting-mic.m4a", mine, "en+m3");
        track("meeting-system.m4a", theirs, "en+f4");
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = "Budget review";
        row.recordedAt = at;
        // The other side is given the longer sentence in both parts, so its track sets the end of
        // the row.
        row.endedAt = at.adding(AudioTools::probeDuration(folder / "meeting-system.m4a"));
        if (isCall) row.activeApp = "Zoom";
        row.isCall = isCall;
        row.status = RecordingRecord::Status::completed;
        row.captureDir = folder.string();
        // The row names the microphone track alone, so the merge has to find the other track
        // through the capture folder.
        row.audioPath = (folder / "meeting-mic.m4a").string();
        controller->history().upsert(row);
        return row;
    };
    // The first part is no call and has no app, so the merged row can get both from the second
    // part only.
    first = part("first", start, false, "we start with the budget", "the budget for next year is ready for you now");
    // A gap of 20 seconds leaves 18 to check for silence once a second is taken off at each end.
    second = part("second", first.endedAt->adding(20), true, "and we agree", "we agree on all of the numbers today");
    controller->mergeRecordings(ids());
    ASSERT_TRUE(waitForRuns());

    const auto row = mergedRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, RecordingRecord::Status::completed) << row->errorText.value_or("");
    EXPECT_TRUE(row->isCall);
    EXPECT_EQ(row->activeApp, "Zoom");
    const fs::path folder = dir / "support" / "captures" / row->id.string();
    // With two tracks the row points at their mix, not at the merged.m4a of a merge from single
    // files.
    EXPECT_EQ(row->audioPath, (folder / "call-mixed.m4a").string());

    const Recording handed = testing::handedOver(dir / "ctx.json");
    EXPECT_EQ(handed.audioURL.path(), folder / "call-mixed.m4a");
    ASSERT_TRUE(handed.micAudioURL);
    ASSERT_TRUE(handed.systemAudioURL);
    EXPECT_EQ(handed.micAudioURL->path(), folder / "meeting-mic.m4a");
    EXPECT_EQ(handed.systemAudioURL->path(), folder / "meeting-system.m4a");
    // Both joined tracks begin at the start of the first part, with the offsets of the parts
    // inside the files, so neither is shifted against the other.
    EXPECT_EQ(handed.systemAudioStartOffset, 0.0);
    ASSERT_TRUE(handed.activeApp);
    EXPECT_EQ(handed.activeApp->appName, "Zoom");

    // Each track holds its side of both parts where they were said, silence between them.
    const int rate = 2000;
    const double firstEnd = first.endedAt->secondsSince(start);
    const double secondAt = second.recordedAt.secondsSince(start);
    const double span = second.endedAt->secondsSince(start);
    for (const char* file : {"meeting-mic.m4a", "meeting-system.m4a", "call-mixed.m4a"}) {
        SCOPED_TRACE(file);
        const auto samples = AudioTools::decodeFirstChannel(folder / file, rate);
        EXPECT_GT(AudioTools::rms(samples, rate, 0, firstEnd), 0.005);
        EXPECT_LT(AudioTools::rms(samples, rate, firstEnd + 1, secondAt - 1), 0.0005);
        EXPECT_GT(AudioTools::rms(samples, rate, secondAt, span), 0.005);
    }
}

// The span is told in whole minutes, its noun agreeing with the count: "1 minute" for a span of
// one minute and some seconds, "0 minutes" below it.
TEST_F(Merge, TheSpanIsToldInWholeMinutesWithItsNounAgreeing) {
    // The span is the gap plus the 3 seconds of the second row: 10 gives 13 seconds and 0 minutes,
    // 57 gives exactly 60 and 1 minute, 100 gives 103 and still 1 since nothing is rounded up, 117
    // gives 120 and 2. 3597 gives 3600, told as 60 minutes and not as an hour.
    const std::pair<double, const char*> cases[] = {
        {10, "0 minutes"}, {57, "1 minute"}, {100, "1 minute"}, {117, "2 minutes"}, {3597, "60 minutes"}};
    for (const auto& [gap, told] : cases) {
        SCOPED_TRACE(told);
        for (const auto& row : controller->history().records()) controller->history().remove(row.id);
        first = add("first", "Budget review", start, "");
        second = add("second", "Budget review", start.adding(gap), "");  // each 3 s long
        QString informative;
        testing::answerNextModal([&](QWidget* modal) {
            auto* alert = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(alert);
            informative = alert->informativeText();
            // Cancelling keeps any join from starting, so the rounds test the text alone.
            testing::alertButton(*alert, "Cancel")->click();
        });
        controller->promptMerge(ids());
        // The words on both sides are part of the match, so "1 minute" cannot pass on a text that
        // says "1 minutes".
        EXPECT_TRUE(informative.contains(QString("They will become one recording spanning ") + told +
                                         ", re-transcribed"))
            << informative.toStdString();
    }
}

// The audio files exist but cannot be decoded, so the selection is accepted and the failure comes
// from the join itself.
TEST_F(Merge, AJoinThatFailsLeavesTheSourcesAndMarksTheNewRow) {
    addPair(false);
    controller->mergeRecordings(ids());
    ASSERT_TRUE(waitForRuns());

    const auto row = mergedRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, RecordingRecord::Status::failed);
    EXPECT_EQ(row->errorText, "merge: assembly failed");
    EXPECT_EQ(controller->lastError(), "Could not join those recordings.");
    EXPECT_TRUE(log.contains("merge: assembly FAILED \u2014 originals left alone"));
    // The whole rows are compared, so a change to any field that equality covers would show, not
    // just a missing row.
    EXPECT_EQ(controller->history().record(first.id), first);
    EXPECT_EQ(controller->history().record(second.id), second);
    EXPECT_TRUE(fs::exists(*first.documentPath));
    EXPECT_FALSE(log.contains("delete:"));
    EXPECT_FALSE(fs::exists(dir / "ctx.json"));  // nothing was processed
}

// A selection that must be refused. The function gets the fixture after the pair is added, may
// change rows or files, and returns the ids to merge; the reasons are the expected lines in order.
// The name becomes part of the test's name, so it holds letters only.
struct BlockerCase {
    std::string name;
    std::function<std::vector<Uuid>(Merge&)> select;
    std::vector<std::string> reasons;
};

// The fixture's members are public, which lets the selecting functions outside the class reach the
// rows and the controller.
class Blocked : public Merge, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(Blocked, RefusesWithTheReasonsAndMergesNothing) {
    // Undecodable audio is enough here, as a refusal comes before any joining and speech would
    // only cost time.
    addPair(false);
    const auto selected = GetParam().select(*this);
    std::string reasons;
    // Joins the reasons with line breaks between them and none at the end, as the alert shows
    // them.
    for (const auto& line : GetParam().reasons) reasons += (reasons.empty() ? "" : "\n") + line;

    bool shown = false;
    testing::answerNextModal([&](QWidget* modal) {
        auto* alert = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(alert);
        shown = true;
        EXPECT_EQ(alert->text(), "These can't be merged");
        EXPECT_EQ(alert->informativeText().toStdString(), reasons);
        ASSERT_EQ(alert->buttons().size(), 1);
        EXPECT_EQ(alert->buttons()[0]->text(), "OK");
        alert->buttons()[0]->click();
    });
    controller->promptMerge(selected);
    EXPECT_TRUE(shown);
    EXPECT_EQ(controller->history().records().size(), 2u);

    // Asked directly, the first reason is shown.
    controller->mergeRecordings(selected);
    EXPECT_EQ(controller->lastError(), GetParam().reasons.front());
    // Still the two sources: a refusal must not leave a row in processing behind.
    EXPECT_EQ(controller->history().records().size(), 2u);
}

// An id that is not in the history is dropped before counting, so one known row with one unknown
// id gets the same reason as a single row.
INSTANTIATE_TEST_SUITE_P(
    Reasons, Blocked,
    ::testing::Values(
        BlockerCase{"oneRow", [](Merge& m) { return std::vector<Uuid>{m.first.id}; },
                    {"Pick at least two recordings."}},
        BlockerCase{"unknownIdsLeftOut", [](Merge& m) { return std::vector<Uuid>{m.first.id, Uuid::random()}; },
                    {"Pick at least two recordings."}},
        BlockerCase{"busyRow",
                    [](Merge& m) {
                        m.second.status = RecordingRecord::Status::processing;
                        m.second.title = "Part two";
                        // The fixture's row is a copy, so the change counts only once it is put
                        // back into the history. The new title shows that the reason names the
                        // busy row.
                        m.controller->history().upsert(m.second);
                        return m.ids();
                    },
                    {"\"Part two\" is still recording or processing."}},
        BlockerCase{"missingAudio",
                    [](Merge& m) {
                        // The row keeps its audio path while the file goes, so the check has to
                        // look at the disk and not just at the row.
                        fs::remove(*m.first.audioPath);
                        return m.ids();
                    },
                    {"\"Budget review\" no longer has its audio."}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mirelo
