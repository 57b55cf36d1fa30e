/*
 * Drives AppController through whole pipeline runs and checks what they leave in the history row,
 * the job list and the log. The fixture writes a config into a temporary folder and hands the
 * controller stages whose actions follow a script, so that time-outs, failures and missing titles
 * can be produced on demand. A typical test stores a row, calls runPipeline with that row's id,
 * polls until the job list is empty and then compares. Run counters and filed ids live in the
 * fixture and are shared with the stages, so they outlast a single controller. The last tests read
 * titles from front matter and send a typed note through without scripted stages.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>

#include "app/controller/ControllerTestSupport.h"
#include "core/pipeline/PipelineError.h"
#include "core/stages/PersistStage.h"
#include "engine/stages/TranscriptNote.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/FrontMatterSamples.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::Url;
using platform::foundation::Uuid;

// A built-in stage whose behaviour the test writes; it counts its runs.
class ScriptedStage : public PipelineStage {
public:
    using Action = std::function<void(PipelineContext&, std::stop_token, int run)>;
    // The counter comes from outside and is shared, so a count goes on when a second stage object
    // is built around the same counter.
    ScriptedStage(StageID id, Action action, std::shared_ptr<std::atomic<int>> runs)
        : id_(id), action_(std::move(action)), runs_(std::move(runs)) {}
    StageID id() const override { return id_; }
    void run(PipelineContext& context, std::stop_token stop) override {
        // Counted before the action, so a run that throws or hangs still counts. The action gets
        // the old value: 0 on the first run, 1 on the second.
        const int n = (*runs_)++;
        if (action_) action_(context, stop, n);
    }

private:
    StageID id_;
    Action action_;
    std::shared_ptr<std::atomic<int>> runs_;
};

// Blocks until the run stops it (the stage's time-out).
void hang(std::stop_token stop) {
    // Nobody else locks this mutex or signals the condition; they exist because the wait needs
    // them.
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock held(lock);
    // The predicate is constantly false, so a spurious wake-up goes back to waiting and a stop
    // request is what ends it. The function then returns normally instead of throwing, so the
    // stage itself reports no error after a time-out.
    wake.wait(held, stop, [] { return false; });
}

// The defaults describe a run in which everything succeeds; a case names just the fields in which
// it differs.
struct Script {
    bool hangs = false;          // transcribe runs out of time on every attempt
    bool hangsOnce = false;      // only on the first
    bool fails = false;          // transcribe throws an ordinary error
    // A null pointer leaves the summary key unset, while "" stores an empty title. Both are
    // tested, and both must end with the note's title.
    const char* summaryTitle = "Quarterly plan";  // none: the summary gives no title
    bool writesNote = true;
    bool routes = true;
};

// Tests hold their controller in a local variable, so it is gone before the fixture members that
// the stage actions reach through `this`.
class PipelineRuns : public ::testing::Test {
protected:
    PipelineRuns() {
        auto config = testing::testConfig(dir_ / "notes", dir_ / "ctx.json");
        for (auto& stage : config.pipeline.stages) stage.provider = StageProvider::native();
        testing::writeConfig(dir_ / "config.json", config);
    }

    // Builds a controller whose five stages obey the script. The script is copied into each action
    // that needs it, so the caller's object need not outlive the call.
    std::unique_ptr<AppController> make(const Script& script) {
        auto options = testing::testOptions(dir_.path(), log_);
        // A stage's time-out passes after 300 ms; a stage that finishes sooner wins.
        options.stageTimeoutWait = [](double, std::stop_token stop) {
            std::mutex lock;
            std::condition_variable_any wake;
            std::unique_lock held(lock);
            // wait_for returns the predicate's value, which is false both when the 300 ms are over
            // and when a stop comes first. The stop token tells the two apart: true means the time
            // ran out, false that the stage ended the wait earlier.
            return !wake.wait_for(held, stop, std::chrono::milliseconds(300), [] { return false; }) &&
                   !stop.stop_requested();
        };
        const fs::path notes = dir_ / "notes";
        options.makeStages = [this, script, notes](const AppConfig&, bool roomMode) {
            // Noted at the moment the controller asks for its stages, which lets a test see the
            // mode chosen for each run.
            roomModes_.push_back(roomMode);
            std::vector<std::shared_ptr<PipelineStage>> stages;
            stages.push_back(std::make_shared<ScriptedStage>(StageID::encode, nullptr, encodes_));
            // Must stay the second entry: the hangsOnce branch below replaces stages[1].
            stages.push_back(std::make_shared<ScriptedStage>(
                StageID::transcribe,
                [script](PipelineContext&, std::stop_token stop, int) {
                    // Thrown at once, long before the 300 ms are over, so this counts as an
                    // ordinary failure and not as a time-out.
                    if (script.fails) throw std::runtime_error("the recognizer gave up");
                    if (script.hangs) hang(stop);
                },
                transcribes_));
            stages.push_back(std::make_shared<ScriptedStage>(
                StageID::summarize,
                [script](PipelineContext& context, std::stop_token, int) {
                    if (script.summaryTitle) context.userInfo["summaryTitle"] = std::string(script.summaryTitle);
                },
                summaries_));
            stages.push_back(std::make_shared<ScriptedStage>(
                StageID::classify,
                [script](PipelineContext& context, std::stop_token, int) {
                    // Without a decision the row gets no destination and the log says "routed to
                    // ?".
                    if (script.routes) context.routing = RoutingDecision{"work/", std::nullopt, 0.9, std::nullopt};
                },
                classifies_));
            stages.push_back(std::make_shared<ScriptedStage>(
                StageID::persist,
                [this, script, notes](PipelineContext& context, std::stop_token, int) {
                    {
                        // The test body reads the list under the same lock. The inner scope
                        // releases it before the file work starts.
                        std::lock_guard guard(filedLock_);
                        filedIDs_.push_back(context.recording.id);
                    }
                    // The folder is made whatever the routing says, so a run without a decision
                    // still has a place for its files.
                    fs::create_directories(notes / "work");
                    if (script.writesNote) {
                        // This title differs from the summary's, the row's and the recording's, so
                        // the final row title shows which source won.
                        platform::foundation::FileIO::write(notes / "work" / "plan.md", "---\ntitle: \"From note\"\n---\n");
                        // Being listed here is what makes the note count. The cases share one
                        // folder, so in the case without a note an older plan.md still lies on
                        // disk, yet the row must get no document.
                        context.finalPaths.push_back(Url::fileURL(notes / "work" / "plan.md"));
                    }
                    // Written in every run, after the note; the expected log line "[plan.md,
                    // plan.m4a]" shows that order. Alone, the audio must not be taken for the
                    // row's document.
                    platform::foundation::FileIO::write(notes / "work" / "plan.m4a", "a");
                    context.finalPaths.push_back(Url::fileURL(notes / "work" / "plan.m4a"));
                },
                persists_));
            if (script.hangsOnce) {
                // Shares the counter with the stage it replaces, so the second attempt is seen as
                // run 1 even if the stages were built anew for it.
                stages[1] = std::make_shared<ScriptedStage>(
                    StageID::transcribe,
                    [](PipelineContext&, std::stop_token stop, int run) {
                        // Run 0 hangs until the time-out, run 1 returns at once. This works only
                        // from a counter of 0, which is why the case loop resets it before each
                        // controller.
                        if (run == 0) hang(stop);
                    },
                    transcribes_);
            }
            return stages;
        };
        return std::make_unique<AppController>(std::move(options));
    }

    // The change is applied last, so it can override any default, the id and status included.
    RecordingRecord row(std::function<void(RecordingRecord&)> change = {}) {
        RecordingRecord r;
        r.id = Uuid::random();
        r.title = "Row title";
        r.recordedAt = Date::now().adding(-120);
        r.status = RecordingRecord::Status::processing;
        if (change) change(r);
        return r;
    }

    // The id is fresh and so differs from that of any row, which the test on filed ids relies on.
    // The audio file is merely named here, not created.
    Recording recording(std::optional<std::string> title = "Recording title") {
        Recording r;
        r.id = Uuid::random();
        r.audioURL = Url::fileURL(dir_ / "audio.m4a");
        r.startedAt = Date::now().adding(-120);
        r.endedAt = Date::now();
        r.title = std::move(title);
        return r;
    }

    // Declared before the other members, so it exists when the constructor body writes the config,
    // and is destroyed after them.
    testing::TempDir dir_;
    testing::LogLines log_;
    std::vector<bool> roomModes_;
    std::mutex filedLock_;
    std::vector<Uuid> filedIDs_;  // the recording id each persist saw
    // Shared pointers, so that a stage still held by a controller keeps its counter alive.
    std::shared_ptr<std::atomic<int>> encodes_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> transcribes_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> summaries_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> classifies_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> persists_ = std::make_shared<std::atomic<int>>(0);
};

struct RunCase {
    const char* name;
    Script script;
    // An empty function leaves the row with its defaults.
    std::function<void(RecordingRecord&)> row;
    std::optional<std::string> recordingTitle;
    RecordingRecord::Status status;
    std::string title;
    // No value means the run leaves the mark unset, false that a summary showed there was sound,
    // true that the row stays silent.
    std::optional<bool> silent;
    bool hasNote;
    // Counted from the log's retry lines, apart from the stage runs: two time-outs give 1 retry
    // and 2 runs.
    int retries;
    int transcribeRuns;
};

// Fixes which title wins. A row renamed by the user keeps its own; otherwise a non-empty summary
// title replaces it, even on a silent or window-named row. Without a summary those two kinds keep
// their title, while an ordinary row takes the note's and, failing that, the recording's. A failed
// run leaves the title alone.
TEST_F(PipelineRuns, RowsEndAsTheRunAndTheirFlagsSay) {
    const auto silentRow = [](RecordingRecord& r) { r.silent = true; };
    const auto renamed = [](RecordingRecord& r) { r.renamedByUser = true; };
    const auto fromWindow = [](RecordingRecord& r) { r.namedFromWindow = true; };
    // Example: "times out once" lets the first transcription run into the 300 ms limit and the
    // retry succeed, so it ends completed with 1 retry and 2 transcribe runs. An ordinary
    // exception gets no second attempt.
    const RunCase cases[] = {
        {"summary title wins", {}, {}, "Recording title", RecordingRecord::Status::completed, "Quarterly plan", false,
         true, 0, 1},
        {"times out twice", {.hangs = true}, {}, "Recording title", RecordingRecord::Status::failed, "Row title",
         std::nullopt, false, 1, 2},
        {"times out once", {.hangsOnce = true}, {}, "Recording title", RecordingRecord::Status::completed,
         "Quarterly plan", false, true, 1, 2},
        {"fails otherwise: no retry", {.fails = true}, {}, "Recording title", RecordingRecord::Status::failed, "Row title",
         std::nullopt, false, 0, 1},
        {"no summary: the note's title", {.summaryTitle = nullptr}, {}, "Recording title",
         RecordingRecord::Status::completed, "From note", std::nullopt, true, 0, 1},
        {"empty summary counts as none", {.summaryTitle = ""}, {}, "Recording title", RecordingRecord::Status::completed,
         "From note", std::nullopt, true, 0, 1},
        {"no note, no title: the recording's", {.summaryTitle = nullptr, .writesNote = false, .routes = false}, {},
         "Recording title", RecordingRecord::Status::completed, "Recording title", std::nullopt, false, 0, 1},
        {"silent row keeps title and mark", {.summaryTitle = nullptr}, silentRow, "Recording title",
         RecordingRecord::Status::completed, "Row title", true, true, 0, 1},
        {"a summary clears the silent mark", {}, silentRow, "Recording title", RecordingRecord::Status::completed,
         "Quarterly plan", false, true, 0, 1},
        {"renamed row keeps its title", {}, renamed, "Recording title", RecordingRecord::Status::completed, "Row title",
         std::nullopt, true, 0, 1},
        {"window name gives way to a summary", {}, fromWindow, "Recording title", RecordingRecord::Status::completed,
         "Quarterly plan", false, true, 0, 1},
        {"window name stays without one", {.summaryTitle = nullptr}, fromWindow, "Recording title",
         RecordingRecord::Status::completed, "Row title", std::nullopt, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *transcribes_ = 0;
        auto controller = make(c.script);
        const auto r = row(c.row);
        // The row has to be in the history before the run starts, as the run is told nothing but
        // its id.
        controller->history().upsert(r);
        std::vector<std::string> stages;
        // Collects the stage names in the order they appear. The signal can fire several times
        // within one stage, so a name equal to the last one is skipped.
        QObject::connect(controller.get(), &AppController::changed, [&] {
            for (const auto& job : controller->processingJobs())
                if (stages.empty() || stages.back() != job.stage) stages.push_back(job.stage);
        });
        // The log is shared by all cases, so only the difference from this count belongs to the
        // current one.
        const int before = log_.count("auto-retrying (attempt 1)");
        controller->runPipeline(recording(c.recordingTitle), r.id, std::nullopt, 0);
        // An empty job list is not enough: the row must also show its final status and background
        // work must have ended before the counters are compared.
        ASSERT_TRUE(testing::waitFor([&] {
            const auto now = controller->history().record(r.id);
            return controller->processingJobs().empty() && now->status == c.status &&
                   controller->workInFlight() == 0;
        }));
        const auto done = *controller->history().record(r.id);
        EXPECT_EQ(done.title, c.title);
        EXPECT_EQ(done.silent, c.silent);
        EXPECT_EQ(done.documentPath.has_value(), c.hasNote);
        EXPECT_EQ(log_.count("auto-retrying (attempt 1)") - before, c.retries);
        EXPECT_EQ(transcribes_->load(), c.transcribeRuns);
        ASSERT_FALSE(stages.empty());
        EXPECT_EQ(stages.front(), "Starting");
        if (c.status == RecordingRecord::Status::failed) {
            ASSERT_TRUE(controller->lastError());
            // rfind with position 0 can match only at the start, so 0 means the message begins
            // with this prefix.
            EXPECT_EQ(controller->lastError()->rfind("Processing failed: ", 0), 0u) << *controller->lastError();
            ASSERT_TRUE(done.errorText);
            // The row and the log must carry the same error text.
            EXPECT_TRUE(log_.contains("pipeline: FAILED — " + *done.errorText));
        } else {
            EXPECT_FALSE(done.errorText);
            EXPECT_EQ(done.destination, c.script.routes ? std::optional<std::string>("work/") : std::nullopt);
            EXPECT_NE(std::find(stages.begin(), stages.end(), "Transcribing"), stages.end());
            EXPECT_EQ(stages.back(), "Saving");
        }
        EXPECT_EQ(controller->allRecents().front().status, c.status);
    }
    EXPECT_TRUE(log_.contains("pipeline: done → [plan.md, plan.m4a] routed to work/"));
    EXPECT_TRUE(log_.contains("pipeline: done → [plan.m4a] routed to ?"));
}

// A silent capture keeps its row's title; its note, as the transcribe stage writes it and
// persist files it, carries the same title, so the list and the note agree. A capture that
// was heard takes the note's title into its row, and so does a call whose microphone read
// silence while its other side was heard: its row is no longer marked silent.
TEST_F(PipelineRuns, ASilentCallsNoteIsTitledAsItsRow) {
    // Replaces the fixture's config before any controller is made: transcribe and persist stay on,
    // the other stages are disabled, so no summary can supply a title.
    auto config = testing::testConfig(dir_ / "notes", dir_ / "ctx.json");
    for (auto& stage : config.pipeline.stages)
        stage.provider = stage.id == StageID::transcribe || stage.id == StageID::persist ? StageProvider::native()
                                                                                         : StageProvider::disabled();
    testing::writeConfig(dir_ / "config.json", config);
    auto options = testing::testOptions(dir_.path(), log_);
    const fs::path notes = dir_ / "notes";
    options.makeStages = [notes](const AppConfig&, bool) {
        std::vector<std::shared_ptr<PipelineStage>> stages;
        stages.push_back(std::make_shared<ScriptedStage>(
            StageID::transcribe,
            [](PipelineContext& context, std::stop_token, int) {
                // The real note writer and the real PersistStage run here, because the title
                // inside the filed note is what is being tested.
                TranscriptNote::write(context, context.recording, "[0:01] Can you hear me?", {});
            },
            std::make_shared<std::atomic<int>>(0)));
        stages.push_back(std::make_shared<PersistStage>(notes, "test", false, std::nullopt));
        return stages;
    };
    // One second of a tone at volume 0, so the microphone file exists but holds silence; the other
    // side's file is audible.
    testing::AudioTools::synth(dir_ / "mic.wav", 16000, 1, 1, "sine 440 vol 0");
    testing::AudioTools::synth(dir_ / "other-side.wav", 16000, 1, 1, "sine 300 vol 0.3");
    // Kind 0 is a silent row, kind 1 a heard one, and kind 2 a row marked silent whose system
    // track has sound.
    for (const int kind : {0, 1, 2}) {
        const bool silent = kind != 1;
        const bool otherSideHeard = kind == 2;
        SCOPED_TRACE(kind == 0 ? "silent" : kind == 1 ? "heard" : "only the other side heard");
        AppController controller(options);
        const auto r = row([&](RecordingRecord& call) {
            call.title = "Zoom call";
            call.isCall = true;
            call.activeApp = "Zoom";
            call.silent = silent;
        });
        controller.history().upsert(r);
        Recording captured = recording(std::nullopt);  // a capture carries no title of its own
        captured.activeApp = ActiveAppContext{"Zoom", std::nullopt, captured.startedAt};
        if (otherSideHeard) {
            captured.audioURL = Url::fileURL(dir_ / "mic.wav");
            captured.micAudioURL = captured.audioURL;
            captured.systemAudioURL = Url::fileURL(dir_ / "other-side.wav");
            // Says that the microphone picked up nothing, so the sound can come only from the
            // system track.
            captured.peakLevel = 0.0f;
        }
        controller.runPipeline(captured, r.id, std::nullopt, 0);
        ASSERT_TRUE(testing::waitFor([&] {
            return controller.processingJobs().empty() && controller.workInFlight() == 0 &&
                   controller.history().record(r.id)->status == RecordingRecord::Status::completed;
        })) << ::testing::PrintToString(log_.lines());
        const auto done = *controller.history().record(r.id);
        ASSERT_TRUE(done.documentPath);
        // Reads the title back out of the filed note, so list and file are compared directly,
        // whichever title was chosen.
        EXPECT_EQ(AppController::frontmatterTitle(Url::fileURL(*done.documentPath)), done.title);
        if (silent && !otherSideHeard) EXPECT_EQ(done.title, "Zoom call");
        else EXPECT_NE(done.title, "Zoom call") << "the note's title";
        // Comparing with true makes an unset mark count as not silent. The result must be true for
        // kind 0 and false for kinds 1 and 2.
        EXPECT_EQ(done.silent == true, silent && !otherSideHeard);
    }
}

TEST_F(PipelineRuns, ARunWithoutARecordIDChangesNoRow) {
    auto controller = make({});
    const auto untouched = row();
    controller->history().upsert(untouched);
    controller->runPipeline(recording(), std::nullopt, std::nullopt, 0);
    // Waits for the log line first: an empty job list alone would not prove that the run took
    // place.
    ASSERT_TRUE(testing::waitFor([&] { return log_.contains("pipeline: done"); }));
    ASSERT_TRUE(testing::waitFor([&] { return controller->processingJobs().empty(); }));
    // Compares the whole record, so a change to any compared field would show, not just one to
    // title or status.
    EXPECT_EQ(*controller->history().record(untouched.id), untouched);
}

// The note names the recording it was made from: the history row (and capture folder) it is
// filed for, whatever id the capture or a rebuild gave the recording; a run without a row keeps
// the recording's own.
TEST_F(PipelineRuns, TheRecordingFiledForARowCarriesTheRowsID) {
    auto controller = make({});
    const auto r = row();
    controller->history().upsert(r);
    const Recording forRow = recording();
    const Recording alone = recording();
    controller->runPipeline(forRow, r.id, std::nullopt, 0);
    // The first run must end before the second begins; otherwise the order of the filed ids would
    // be left to chance.
    ASSERT_TRUE(testing::waitFor([&] { return controller->processingJobs().empty() && log_.count("pipeline: done") == 1; }));
    controller->runPipeline(alone, std::nullopt, std::nullopt, 0);
    ASSERT_TRUE(testing::waitFor([&] { return controller->processingJobs().empty() && log_.count("pipeline: done") == 2; }));
    std::lock_guard guard(filedLock_);
    // The first entry is the row's id and not forRow's own, which shows that the id was replaced
    // before persist ran.
    EXPECT_EQ(filedIDs_, (std::vector<Uuid>{r.id, alone.id}));
}

TEST_F(PipelineRuns, RoomModeIsOffForCalls) {
    auto config = testing::testConfig(dir_ / "notes", dir_ / "ctx.json");
    for (auto& stage : config.pipeline.stages) stage.provider = StageProvider::native();
    config.micRecordsARoom = true;
    // Written before make, so the controller starts with the room setting on.
    testing::writeConfig(dir_ / "config.json", config);
    auto controller = make({});
    const auto call = row([](RecordingRecord& r) { r.isCall = true; });
    const auto room = row();
    controller->history().upsert(call);
    controller->history().upsert(room);
    controller->runPipeline(recording(), call.id, std::nullopt, 0);
    controller->runPipeline(recording(), room.id, std::nullopt, 0);
    // Checked without waiting, so the stages must be requested within runPipeline itself. The call
    // gets false although the setting is on.
    EXPECT_EQ(roomModes_, (std::vector<bool>{false, true}));
    ASSERT_TRUE(testing::waitFor([&] { return controller->processingJobs().empty() && log_.count("pipeline: done") == 2; }));
}

TEST(FrontmatterTitle, ReadsTheTitleBeforeTheClosingLine) {
    testing::TempDir dir;
    // The block must open with a plain "---" line: one ending in "\r\n" yields no title, and
    // neither does a title after the closing line. An empty title reads as "", which differs from
    // having none.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"---\ntitle: \"Plan\"\n---\nbody", "Plan"},
        {"---\ndate: x\ntitle:  \tWeekly  \n---\n", "Weekly"},
        {"---\ntitle:\n---\n", ""},
        {"---\r\ntitle: Plan\n---\n", std::nullopt},
        {"---\ndate: x\n---\ntitle: Late\n", std::nullopt},
        {"no front matter\ntitle: x\n", std::nullopt},
    };
    for (const auto& [text, title] : cases) {
        platform::foundation::FileIO::write(dir / "n.md", text);
        EXPECT_EQ(AppController::frontmatterTitle(Url::fileURL(dir / "n.md")), title) << text;
    }
    // A file that cannot be found gives no title instead of an exception.
    EXPECT_FALSE(AppController::frontmatterTitle(Url::fileURL(dir / "missing.md")));
}

// The title a filed note gives its row reads back as it was written, whichever way it is quoted.
TEST(FrontmatterTitle, ReadsATitleAsItWasWrittenWhateverItsQuoting) {
    testing::TempDir dir;
    // The fixed seed starts each run from the same random sequence, so the round named in a
    // failure message can be found again.
    std::mt19937 random(9133);
    for (int round = 0; round < 400; ++round) {
        const auto sample = mirelo::testing::frontMatterSample(random);
        const std::string note = mirelo::testing::noteWithFrontMatter(random, "title", sample);
        platform::foundation::FileIO::write(dir / "n.md", note);
        EXPECT_EQ(AppController::frontmatterTitle(Url::fileURL(dir / "n.md")), sample.expected)
            << "round " << round << " (" << sample.form << "):\n" << note;
    }
}

// A typed note goes through the real classify and persist stages only.
TEST(TypedNoteRuns, AreFiledByClassifyAndPersistAlone) {
    testing::TempDir dir;
    testing::LogLines log;
    testing::writeConfig(dir / "config.json", testing::testConfig(dir / "notes", dir / "ctx.json"));
    AppController controller(testing::testOptions(dir.path(), log));
    // With the mode off, the fallback alone decides the folder, so the expected destination is
    // known in advance.
    auto routing = controller.routing();
    routing.mode = RoutingConfig::Mode::off;
    routing.fallback = "inbox/";
    controller.setRouting(routing);

    const fs::path folder = dir / "support" / "captures" / "note-1";
    fs::create_directories(folder);
    platform::foundation::FileIO::write(folder / "note.md", "---\ntitle: \"Call Anna back\"\n---\n\nAbout the offer.\n");
    RecordingRecord r;
    r.id = Uuid::random();
    // Differs from the note's title, so the final check proves that the run updated the row.
    r.title = "Typed note";
    r.recordedAt = Date::now();
    r.status = RecordingRecord::Status::processing;
    controller.history().upsert(r);
    Recording note;
    note.id = r.id;
    // For a typed note the audio URL names the note file itself; isNote marks the recording as
    // one.
    note.audioURL = Url::fileURL(folder / "note.md");
    note.startedAt = r.recordedAt;
    note.isNote = true;
    note.title = "Call Anna back";

    controller.runPipeline(note, r.id, Url::fileURL(folder / "note.md"), 0);
    // Waits for any end, not just success, so a failed run reaches the assertion below at once and
    // prints its error text.
    ASSERT_TRUE(testing::waitFor([&] {
        return controller.history().record(r.id)->status != RecordingRecord::Status::processing &&
               controller.processingJobs().empty();
    }));
    const auto done = *controller.history().record(r.id);
    ASSERT_EQ(done.status, RecordingRecord::Status::completed) << done.errorText.value_or("");
    EXPECT_EQ(done.destination, "inbox/");
    ASSERT_TRUE(done.documentPath);
    EXPECT_EQ(fs::path(*done.documentPath).parent_path(), dir / "notes" / "inbox");
    EXPECT_TRUE(fs::exists(*done.documentPath));
    EXPECT_EQ(done.title, "Call Anna back");
    // Nothing but the note was filed: no audio copy.
    std::size_t files = 0;
    // Adds 1 for each regular file, as the bool converts to a number.
    for (const auto& entry : fs::directory_iterator(dir / "notes" / "inbox")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
    EXPECT_FALSE(log.contains("stage encode"));
}

}  // namespace
}  // namespace mirelo
