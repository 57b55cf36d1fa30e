/*
 * Drives PipelineEngine with stages made from lambdas, real bash commands and a temporary
 * directory, then checks the returned context, the log lines, the started stages and the files
 * left in the scratch folder. The fixture owns the recording and the lists that the engine's
 * callbacks fill, so an engine built by engine() must not be used after its test ends. A test
 * changes the recording or config first and then calls process(), which is when the recording is
 * handed over. The last suite calls the static time-out calculation directly and needs no fixture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/pipeline/PipelineEngine.h"
#include "core/pipeline/PipelineError.h"
#include "core/providers/CommandRunnerError.h"
#include "core/providers/ProcessCommandRunner.h"
#include "platform/foundation/Cancellation.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Json.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace mirelo;
using namespace std::chrono_literals;
using platform::foundation::Cancellation;
using platform::foundation::DateEncoding;
using platform::foundation::FileError;
using platform::foundation::FixedEnvironment;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Url;
using mirelo::testing::thrownBy;
using platform::foundation::Uuid;

namespace {

using Work = std::function<void(PipelineContext&, std::stop_token)>;

// Adapts a lambda to the stage interface, so a test can edit the context, throw or wait on the
// stop token. The id ties it to the configured entry: a native entry with no registered stage of
// that id fails the run.
class FunctionStage final : public PipelineStage {
public:
    FunctionStage(StageID id, Work work) : id_(id), work_(std::move(work)) {}
    StageID id() const override { return id_; }
    void run(PipelineContext& context, std::stop_token stop) override { work_(context, std::move(stop)); }

private:
    StageID id_;
    // Whatever the lambda captures by reference must outlive the runs of the engine holding this
    // stage.
    Work work_;
};

// A built-in stage that notes its name in userInfo "ran".
std::shared_ptr<PipelineStage> noting(StageID id) {
    return std::make_shared<FunctionStage>(id, [id](PipelineContext& context, std::stop_token) {
        // operator[] creates an empty entry on first use, so no stage has to set it up. The comma
        // goes in only when something is already there: persist, encode, persist gives
        // "persist,encode,persist".
        auto& ran = context.userInfo["ran"];
        ran += (ran.empty() ? "" : ",") + std::string(rawValue(id));
    });
}

// Registers an implementation for each id. Being registered does not make a stage run; the
// config's list decides which run, and in what order.
std::vector<std::shared_ptr<PipelineStage>> allNoting() {
    std::vector<std::shared_ptr<PipelineStage>> stages;
    for (const StageID id : allStageIDs) stages.push_back(noting(id));
    return stages;
}

// A file that can't be opened reads as an empty string instead of throwing, so a comparison with
// non-empty text also proves that the file exists.
std::string pipelineEngineReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script is a single argument after -c, so bash parses it and no extra quoting is needed here.
// The default limit keeps a hanging script from blocking the test run for long.
ExternalCommand bash(std::string script, std::int64_t timeoutSeconds = 20) {
    ExternalCommand command;
    command.executable = "/bin/bash";
    command.arguments = {"-c", std::move(script)};
    command.timeoutSeconds = timeoutSeconds;
    return command;
}

StageConfig native(StageID id) { return {id, StageProvider::native()}; }
StageConfig external(StageID id, ExternalCommand command) { return {id, StageProvider::externalCommand(std::move(command))}; }

class PipelineEngineTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so dir is ready for building the path. The
    // tests use only the URL of the audio and don't create the file. The space in its name shows
    // that paths arrive whole.
    PipelineEngineTest() {
        recording.id = *Uuid::parse("1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D");
        recording.audioURL = Url::fileURL(dir / "Call with Ana.caf");
        recording.startedAt = *Iso8601::parse("2025-03-04T08:15:00Z");
        // 20 minutes, which later shows up as MIRELO_DURATIONSECONDS=1200 and as the 3600 s limit
        // for encode and transcribe.
        recording.endedAt = recording.startedAt.adding(1200);
        recording.activeApp = ActiveAppContext{"Zoom", "us.zoom.xos", recording.startedAt};
        recording.title = "Weekly sync";
    }

    // Builds an engine that runs real processes and reports into logs and started. A given wait
    // takes the place of the clock for stage time-outs, so a test can let the time pass at once or
    // hold it back.
    PipelineEngine engine(PipelineConfig pipeline, std::vector<std::shared_ptr<PipelineStage>> stages = allNoting(),
                          PipelineEngine::TimeoutWait wait = {}) {
        AppConfig config;
        config.pipeline = std::move(pipeline);
        return PipelineEngine(
            config, std::make_shared<ProcessCommandRunner>(), std::move(stages),
            [this](const std::string& line) {
                // Guards the lists in case callbacks come from different threads. Tests read them
                // without the lock, which is sound only once process() has returned.
                std::lock_guard lock(mutex);
                logs.push_back(line);
            },
            [this](StageID id) {
                std::lock_guard lock(mutex);
                started.push_back(id);
            },
            std::move(wait));
    }

    // Keeps the list exactly as given, so repeated or oddly ordered stages reach the engine
    // unchanged.
    static PipelineConfig bakedIn(std::vector<StageConfig> stages) {
        PipelineConfig pipeline;
        pipeline.mode = PipelineMode::bakedIn;
        pipeline.stages = std::move(stages);
        return pipeline;
    }

    // Passes the recording as it stands at this moment, so edits made after the engine was built
    // still count. The root is the same for each call, and scratchFolder() relies on that.
    PipelineContext process(const PipelineEngine& engine, std::optional<std::string> forced = std::nullopt) {
        return engine.process(recording, dir / "scratch", forced);
    }

    // Worked out from the recording's current start time and id. Changing either after a run would
    // make this point to another folder than the one the run used.
    std::filesystem::path scratchFolder() const { return dir / "scratch" / PipelineEngine::scratchFolderName(recording); }

    mirelo::testing::TempDir dir;
    // The folder name holds the start time as 081500; pinning the zone keeps that expected text
    // the same on any host.
    mirelo::testing::ScopedEnv zone{"TZ", "UTC"};
    Recording recording;
    std::mutex mutex;
    // Neither list is emptied between runs of the same test, so a test with several runs must
    // clear them or look only at the last entry.
    std::vector<std::string> logs;
    std::vector<StageID> started;
};

TEST_F(PipelineEngineTest, ATypedNoteSkipsEncodeAndTranscribe) {
    // The default list still names encode and transcribe. For a note they are passed over without
    // a log line, unlike a disabled stage, which does log its skip.
    recording.isNote = true;
    const auto context = process(engine(AppConfig::defaultPipeline()));
    EXPECT_EQ(context.userInfo.at("ran"), "summarize,classify,persist");
    EXPECT_EQ(started, (std::vector<StageID>{StageID::summarize, StageID::classify, StageID::persist}));
    EXPECT_EQ(logs, (std::vector<std::string>{"stage summarize: native", "stage classify: native", "stage persist: native"}));
}

TEST_F(PipelineEngineTest, StagesRunAsListedEachByItsProvider) {
    // An empty object still counts as an answer: the log says it was merged, while the context
    // stays as it was.
    ExternalCommand answer = bash("echo '{}'");
    // Persist comes first and again last, to show that the engine neither sorts nor removes
    // duplicates. The disabled entry is logged but not reported as started.
    const auto pipeline = bakedIn({native(StageID::persist), {StageID::transcribe, StageProvider::disabled()},
                                   external(StageID::summarize, answer), native(StageID::encode),
                                   native(StageID::persist)});
    const auto context = process(engine(pipeline));
    EXPECT_EQ(context.userInfo.at("ran"), "persist,encode,persist");
    EXPECT_EQ(started, (std::vector<StageID>{StageID::persist, StageID::summarize, StageID::encode, StageID::persist}));
    EXPECT_EQ(logs, (std::vector<std::string>{"stage persist: native", "stage transcribe: disabled, skipping",
                                              "stage summarize: external /bin/bash", "  merged external result",
                                              "stage encode: native", "stage persist: native"}));
}

TEST_F(PipelineEngineTest, AnEmptyStageListMakesTheScratchFolderAndReturnsTheFreshContext) {
    const auto context = process(engine(bakedIn({})), "Clients/Acme");
    PipelineContext expected;
    expected.recording = recording;
    // The true flag marks a directory, which gives the URL its closing slash. Without it the
    // comparison with the engine's context would fail.
    expected.scratchDir = Url::fileURL(scratchFolder(), true);
    expected.forcedDestination = "Clients/Acme";
    EXPECT_EQ(context, expected);
    EXPECT_TRUE(std::filesystem::is_directory(scratchFolder()));
    EXPECT_TRUE(logs.empty());
    EXPECT_TRUE(started.empty());
}

TEST_F(PipelineEngineTest, EveryRunOfARecordingWorksInTheSameScratchFolder) {
    // The name joins the start time with the first eight digits of the id, so it is the same for
    // each run of this recording.
    EXPECT_EQ(PipelineEngine::scratchFolderName(recording), "2025-03-04-081500-1A2B3C4D");
    auto leaveFile = std::make_shared<FunctionStage>(StageID::encode, [](PipelineContext& context, std::stop_token) {
        const auto file = context.scratchDir.path() / "left.txt";
        // Looks before writing. The first run finds nothing and leaves the file; the second finds
        // it, which proves that the folder is reused and not emptied.
        context.userInfo["found"] = std::filesystem::exists(file) ? "yes" : "no";
        // The temporary stream closes at the end of this statement, so the file is on disk before
        // the next run looks for it.
        std::ofstream(file) << "x";
    });
    const auto runner = engine(bakedIn({native(StageID::encode)}), {leaveFile});
    EXPECT_EQ(process(runner).userInfo.at("found"), "no");
    EXPECT_EQ(process(runner).userInfo.at("found"), "yes");
}

TEST_F(PipelineEngineTest, WithoutAScratchRootTheRunFolderIsInThePrivateScratchBase) {
    // Points the runtime directory into the temporary folder, so the test doesn't touch the real
    // one of the user running it.
    FixedEnvironment environment{{"XDG_RUNTIME_DIR", dir.path().string()}};
    AppConfig config;
    config.pipeline = bakedIn({});
    const PipelineEngine engine(config, std::make_shared<ProcessCommandRunner>(), {}, {}, {}, {}, environment);
    // With no root given, the run folder lands in "mirelo" below XDG_RUNTIME_DIR, under the usual
    // folder name.
    const auto context = engine.process(recording);
    EXPECT_EQ(context.scratchDir, Url::fileURL(dir / "mirelo" / "2025-03-04-081500-1A2B3C4D", true));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "mirelo").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner and
    // none for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PipelineEngineTest, HandoffWithoutACommandFailsAfterMakingTheScratchFolder) {
    PipelineConfig pipeline = AppConfig::defaultPipeline();
    pipeline.mode = PipelineMode::handoff;
    // The default pipeline comes with a handoff command, so it has to be removed to reach this
    // error.
    pipeline.handoffCommand.reset();
    const auto runner = engine(pipeline);
    const auto error = thrownBy<PipelineError>([&] { process(runner); });
    EXPECT_EQ(error.kind(), PipelineError::Kind::missingHandoffCommand);
    EXPECT_STREQ(error.what(), "Pipeline is in handoff mode but no handoff command is configured");
    // The folder is there although the run failed, so it is made before the command is looked up.
    EXPECT_TRUE(std::filesystem::is_directory(scratchFolder()));
    EXPECT_TRUE(started.empty());
}

TEST_F(PipelineEngineTest, HandoffHandsTheWholeRecordingToOneCommandAndMergesItsAnswer) {
    recording.isNote = true;  // plays no part in handoff mode
    PipelineConfig pipeline = AppConfig::defaultPipeline();
    pipeline.mode = PipelineMode::handoff;
    // The first line of output is plain text and the second is JSON. Only the JSON reaches the
    // context; the text before it must not spoil the merge.
    pipeline.handoffCommand = bash(R"(echo "filing $MIRELO_AUDIOURL"
echo '{"finalPaths": ["file:///kb/Clients/filed.md"], "userInfo": {"by": "handoff"}}')");
    const auto context = process(engine(pipeline));
    EXPECT_EQ(context.finalPaths, (std::vector<Url>{*Url::parse("file:///kb/Clients/filed.md")}));
    EXPECT_EQ(context.userInfo, (std::map<std::string, std::string>{{"by", "handoff"}}));
    // The default stage list is still in the config, yet handoff mode announces none of it.
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(logs, (std::vector<std::string>{"handoff: /bin/bash", "  merged external result"}));
}

TEST_F(PipelineEngineTest, TheDefaultHandoffCommandReportsTheAudioPathAsText) {
    // The file name holds quotes and a command substitution. If the shell ran the name as code,
    // touch would create "pwned"; its absence below shows that the name stayed text.
    recording.audioURL = Url::fileURL(dir / ("it's $(touch " + (dir / "pwned").string() + ") \"call\".caf"));
    PipelineConfig pipeline = AppConfig::defaultPipeline();
    pipeline.mode = PipelineMode::handoff;
    ExternalCommand command = *pipeline.handoffCommand;
    // Plain output doesn't end up in the context, so it is redirected to a file that the test can
    // read. This relies on the default command keeping its script in the second argument.
    command.arguments[1] += " > \"$MIRELO_SCRATCHDIR/out.txt\"";
    pipeline.handoffCommand = command;
    process(engine(pipeline));
    EXPECT_EQ(pipelineEngineReadFile(scratchFolder() / "out.txt"), "mirelo handoff received: " + recording.audioURL.path().string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(PipelineEngineTest, AnExternalStageReadsItsContextThreeWaysAndAnswersInJson) {
    // The script compares standard input with the context file and exits 4 if they differ, which
    // would fail the run. It saves the input and the variables for the checks below, and puts its
    // JSON answer between two progress lines to show that the answer is found among other output.
    const auto command = bash(R"(input=$(cat)
file=$(cat "$MIRELO_CONTEXT_JSON")
printf '%s' "$input" > "$MIRELO_SCRATCHDIR/stdin.json"
env | grep '^MIRELO_' | sort > "$MIRELO_SCRATCHDIR/env.txt"
[ "$input" = "$file" ] || { echo "standard input and context.json differ" >&2; exit 4; }
echo "progress: read the context"
echo "   a warning on the side  " >&2
printf '{"transcriptURL": "file://%s/note.md", "userInfo": {"seen": "%s"}}\n' "$MIRELO_SCRATCHDIR" "$MIRELO_ACTIVEAPP"
echo "progress: done")");
    PipelineContext before;
    // Fills in fields the fixture leaves empty, then copies the context as its last step. That
    // copy is what the external command should receive, and the JSON read back from the file is
    // compared with it.
    auto capture = std::make_shared<FunctionStage>(StageID::encode, [&](PipelineContext& context, std::stop_token) {
        context.archivedAudioURL = Url::fileURL(dir / "audio-archive.m4a");
        context.routing = RoutingDecision{"Clients/Acme", std::nullopt, 0.9, std::nullopt};
        context.userInfo["slug"] = "weekly-sync";
        before = context;
    });
    // Only encode is registered. Transcribe needs no implementation because a command provides it.
    const auto context = process(engine(bakedIn({native(StageID::encode), external(StageID::transcribe, command)}),
                                        {capture}));

    // The warning is logged without its surrounding blanks, and the progress lines on standard
    // output are not logged at all.
    EXPECT_EQ(logs, (std::vector<std::string>{"stage encode: native", "stage transcribe: external /bin/bash",
                                              "  stderr: a warning on the side", "  merged external result"}));
    const auto scratch = scratchFolder();
    EXPECT_EQ(context.transcriptURL, Url::fileURL(scratch / "note.md"));
    // The answer is merged key by key: "slug" from the earlier stage stays beside the new "seen".
    // Likewise, a field the answer doesn't mention, such as the archived audio, keeps its value.
    EXPECT_EQ(context.userInfo, (std::map<std::string, std::string>{{"slug", "weekly-sync"}, {"seen", "Zoom"}}));
    EXPECT_EQ(context.archivedAudioURL, before.archivedAudioURL);

    // context.json: compact, slashes escaped, dates in seconds since 2001, the same bytes as
    // standard input, and the context as it stood before the command.
    const std::string written = pipelineEngineReadFile(scratch / "context.json");
    EXPECT_EQ(pipelineEngineReadFile(scratch / "stdin.json"), written);
    EXPECT_EQ(written.find('\n'), std::string::npos);
    EXPECT_EQ(written.find(": "), std::string::npos);
    EXPECT_NE(written.find(R"("scratchDir":"file:\/\/)"), std::string::npos);
    const Json json = JsonText::parse(written);
    EXPECT_EQ(json["scratchDir"], Url::fileURL(scratch, true).absoluteString());
    EXPECT_EQ(json["recording"]["startedAt"].get<double>(), recording.startedAt.secondsSinceReferenceDate());
    EXPECT_EQ(json["recording"]["id"], "1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D");
    EXPECT_EQ(json["scratchDir"].get<std::string>().back(), '/');
    // Reading must use the same date encoding as writing, here seconds, or the dates would not
    // come back equal.
    EXPECT_EQ(PipelineContext::fromJson(json, DateEncoding::referenceSeconds), before);

    const std::string root = scratch.string();
    // The match is exact, so adding, dropping or renaming a MIRELO_ variable breaks this test.
    // File URLs appear as plain paths, the scratch path has no closing slash, and the start time
    // is ISO text, unlike in the JSON. Fields without a value are still exported, as empty
    // strings, while the routing JSON leaves out its empty fields.
    const std::string expectedEnvironment =
        "MIRELO_ACTIVEAPP=Zoom\n"
        "MIRELO_ACTIVEAPPBUNDLEID=us.zoom.xos\n"
        "MIRELO_ARCHIVEDAUDIOURL=" + (dir / "audio-archive.m4a").string() + "\n"
        "MIRELO_AUDIOURL=" + (dir / "Call with Ana.caf").string() + "\n"
        "MIRELO_CONTEXT_JSON=" + root + "/context.json\n"
        "MIRELO_DURATIONSECONDS=1200\n"
        "MIRELO_ROUTINGJSON={\"confidence\":0.9,\"destination\":\"Clients\\/Acme\"}\n"
        "MIRELO_SCRATCHDIR=" + root + "\n"
        "MIRELO_STARTEDAT=2025-03-04T08:15:00Z\n"
        "MIRELO_SUMMARYURL=\n"
        "MIRELO_TRANSCRIPTURL=\n";
    EXPECT_EQ(pipelineEngineReadFile(scratch / "env.txt"), expectedEnvironment);
}

TEST_F(PipelineEngineTest, ContextJsonIsWrittenAfreshForEveryCommand) {
    std::filesystem::create_directories(scratchFolder());
    std::ofstream(dir / "outside.txt") << "untouched";
    // A link already sits where the context file belongs. Writing through it would change
    // outside.txt, so the engine has to remove the old entry and create a new file.
    std::filesystem::create_symlink(dir / "outside.txt", scratchFolder() / "context.json");

    const auto first = bash(R"(echo '{"userInfo": {"first": "done"}}')");
    // grep finds the text only if the file was written again after the first answer was merged. If
    // it isn't found, the script exits non-zero and the run fails.
    const auto second = bash(R"(grep -q '"first":"done"' "$MIRELO_CONTEXT_JSON" && echo '{"userInfo": {"second": "saw it"}}')");
    const auto context = process(engine(bakedIn({external(StageID::summarize, first), external(StageID::classify, second)})));
    EXPECT_EQ(context.userInfo.at("second"), "saw it");
    EXPECT_EQ(pipelineEngineReadFile(dir / "outside.txt"), "untouched");
    EXPECT_FALSE(std::filesystem::is_symlink(scratchFolder() / "context.json"));
}

TEST_F(PipelineEngineTest, AContextFileThatCannotBeWrittenFailsTheStageBeforeTheCommandRuns) {
    // A directory with something in it can't be removed like a file, which forces the failure
    // before anything is written.
    std::filesystem::create_directories(scratchFolder() / "context.json" / "in the way");
    // The command would leave a file behind, so its absence proves that the error came before the
    // launch.
    const auto command = bash("touch \"$MIRELO_SCRATCHDIR/ran\"");
    const auto runner = engine(bakedIn({external(StageID::summarize, command)}));
    const auto error = thrownBy<FileError>([&] { process(runner); });
    EXPECT_EQ(std::string(error.what()),
              "Could not remove the old context file " + (scratchFolder() / "context.json").string() +
                  ": Directory not empty");
    EXPECT_FALSE(std::filesystem::exists(scratchFolder() / "ran"));
}

TEST_F(PipelineEngineTest, ACommandsOwnMireloVariablesStayButTheContextPathIsTheEngines) {
    auto command = bash(R"(printf '{"userInfo": {"app": "%s", "context": "%s"}}' "$MIRELO_ACTIVEAPP" "$MIRELO_CONTEXT_JSON")");
    // Both names are also set by the engine. The command's own value wins for the app name, but
    // not for the context path, which must lead to the file just written.
    command.environment = {{"MIRELO_ACTIVEAPP", "mine"}, {"MIRELO_CONTEXT_JSON", "/elsewhere.json"}};
    const auto context = process(engine(bakedIn({external(StageID::classify, command)})));
    EXPECT_EQ(context.userInfo.at("app"), "mine");
    EXPECT_EQ(context.userInfo.at("context"), (scratchFolder() / "context.json").string());
}

TEST_F(PipelineEngineTest, AFailingExternalCommandIsLoggedAndReportedWithItsStandardError) {
    // Prints a valid answer before it fails. The log has no merge line, so a non-zero exit
    // discards the answer.
    const auto failing = bash("echo '{\"userInfo\": {\"x\": \"y\"}}'; printf 'no model\\n' >&2; exit 2");
    const auto runner = engine(bakedIn({external(StageID::classify, failing), native(StageID::persist)}));
    const auto error = thrownBy<PipelineError>([&] { process(runner); });
    EXPECT_EQ(error.kind(), PipelineError::Kind::externalCommandFailed);
    EXPECT_EQ(error.exitCode(), 2);
    // The error keeps standard error as it came, with its line feed, while the log line below is
    // trimmed.
    EXPECT_STREQ(error.what(), "External command for stage 'classify' exited 2: no model\n");
    EXPECT_EQ(logs, (std::vector<std::string>{"stage classify: external /bin/bash", "  stderr: no model"}));
    EXPECT_EQ(started, (std::vector<StageID>{StageID::classify}));
}

TEST_F(PipelineEngineTest, OutputWithoutAnAnswerLeavesTheContextAndALoneLineFeedOnStandardErrorIsLogged) {
    // Text that isn't JSON is no failure; there is just nothing to merge. The bare echo sends a
    // single line feed to standard error, which is logged as an empty message because the stream
    // wasn't empty.
    const auto quiet = bash("echo 'all done'; echo >&2");
    const auto context = process(engine(bakedIn({external(StageID::summarize, quiet)})));
    EXPECT_TRUE(context.userInfo.empty());
    EXPECT_EQ(logs, (std::vector<std::string>{"stage summarize: external /bin/bash", "  stderr: "}));
}

TEST_F(PipelineEngineTest, RunnerErrorsOfExternalCommandsPassThroughUnchanged) {
    // Launch failures and time-outs keep their CommandRunnerError type, so a caller that catches
    // only PipelineError would miss them.
    ExternalCommand missing;
    missing.executable = "/no/such/stage";
    const auto launch = thrownBy<CommandRunnerError>([&] { process(engine(bakedIn({external(StageID::summarize, missing)}))); });
    EXPECT_EQ(launch.kind(), CommandRunnerError::Kind::launchFailed);

    // A limit of zero expires at once, so the test doesn't sit through the sleep.
    const auto slow = bash("sleep 30", 0);
    const auto timeout = thrownBy<CommandRunnerError>([&] { process(engine(bakedIn({external(StageID::summarize, slow)}))); });
    EXPECT_STREQ(timeout.what(), "command timed out after 0s");
}

TEST_F(PipelineEngineTest, AnAppNameHoldingShellSyntaxStaysTextInABashStage) {
    const std::string name = "Evil $(touch " + (dir / "pwned").string() + ") 'quoted' `id` ; exit 9";
    recording.activeApp->appName = name;
    // The placeholder stands without quotes, yet the name must arrive as one word. If it were
    // split at its blanks, printf would repeat its format for each piece and the value would not
    // equal the name. The name has no double quotes or backslashes, so the printed JSON stays
    // valid.
    const auto command = bash(R"(printf '{"userInfo": {"app": "%s"}}' ${activeApp})");
    const auto context = process(engine(bakedIn({external(StageID::summarize, command)})));
    EXPECT_EQ(context.userInfo.at("app"), name);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(PipelineEngineTest, ABuiltInStageThatOutlivesItsTimeOutFailsTheRunAfterItHasEnded) {
    // Atomic because the stage may run on another thread than the checks.
    std::atomic<bool> sawStop{false}, ended{false};
    auto slow = std::make_shared<FunctionStage>(StageID::summarize, [&](PipelineContext& context, std::stop_token stop) {
        // Gives up after about ten seconds, so the test still ends if no stop request arrives.
        for (int i = 0; i < 1000 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(10ms);
        sawStop = stop.stop_requested();
        std::this_thread::sleep_for(100ms);  // ignores the request for a while
        context.userInfo["late"] = "result";
        // Set last, so finding it true after the error shows that process() waited for the stage
        // to return. That wait matters: the lambda still uses the context and these local
        // variables.
        ended = true;
    });
    std::vector<double> waited;
    // Returning true means the time is up; false would mean the wait was stopped first.
    const auto wait = [&](double seconds, std::stop_token) {
        waited.push_back(seconds);
        return true;  // the time-out passes at once
    };
    const auto runner = engine(bakedIn({native(StageID::summarize), native(StageID::persist)}), {slow, noting(StageID::persist)}, wait);
    const auto error = thrownBy<PipelineError>([&] { process(runner); });
    EXPECT_EQ(error.kind(), PipelineError::Kind::stageTimedOut);
    EXPECT_STREQ(error.what(), "Stage 'summarize' did not finish within 600s \u2014 the recording is kept and can be retried");
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(ended);
    EXPECT_EQ(waited, (std::vector<double>{600}));
    EXPECT_EQ(started, (std::vector<StageID>{StageID::summarize}));
}

TEST_F(PipelineEngineTest, AStageThatFinishesInTimeKeepsItsChangesAndItsTimerEndsQuietly) {
    std::atomic<bool> timerStopped{false};
    std::vector<double> waited;
    std::mutex waitedMutex;
    // Waits for an hour unless stopped. The test finishes quickly only because the engine stops
    // each timer once its stage is done.
    const auto wait = [&](double seconds, std::stop_token stop) {
        {
            // The inner block releases the lock before the long sleep, so another timer can record
            // its time meanwhile.
            std::lock_guard lock(waitedMutex);
            waited.push_back(seconds);
        }
        const bool passed = Cancellation::sleepFor(1h, stop);
        timerStopped = !passed;
        return passed;
    };
    const auto context =
        process(engine(bakedIn({native(StageID::encode), native(StageID::transcribe), native(StageID::classify)}),
                       allNoting(), wait));
    EXPECT_EQ(context.userInfo.at("ran"), "encode,transcribe,classify");
    EXPECT_TRUE(timerStopped);
    // One wait per stage: 1200 s of recording times three gives 3600 for encode and transcribe,
    // and classify has its fixed 600.
    EXPECT_EQ(waited, (std::vector<double>{3600, 3600, 600}));  // a 20-minute recording
}

TEST_F(PipelineEngineTest, BuiltInStageFailuresAreTypedAndEndTheRun) {
    // An ordinary exception is wrapped as stageFailed with the stage's name in front, while a
    // PipelineError thrown by the stage keeps its own kind and text.
    struct Case {
        Work work;
        PipelineError::Kind kind;
        std::string text;
    } const cases[] = {
        {[](PipelineContext&, std::stop_token) { throw std::runtime_error("disk full"); }, PipelineError::Kind::stageFailed,
         "Stage 'summarize' failed: disk full"},
        {[](PipelineContext&, std::stop_token) { throw PipelineError::missingHandoffCommand(); },
         PipelineError::Kind::missingHandoffCommand, "Pipeline is in handoff mode but no handoff command is configured"},
    };
    for (const auto& c : cases) {
        auto failing = std::make_shared<FunctionStage>(StageID::summarize, c.work);
        const auto runner = engine(bakedIn({native(StageID::summarize), native(StageID::persist)}), {failing, noting(StageID::persist)});
        const auto error = thrownBy<PipelineError>([&] { process(runner); });
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(std::string(error.what()), c.text);
        // Only the last line is checked, because logs still holds the lines of the previous round.
        EXPECT_EQ(logs.back(), "stage summarize: native");  // persist never ran
    }

    // Drops the entries left by the loop, so the next check sees just the stage without an
    // implementation. That stage is reported as started before the lookup fails.
    started.clear();
    const auto missing = engine(bakedIn({native(StageID::classify)}), {});
    const auto error = thrownBy<PipelineError>([&] { process(missing); });
    EXPECT_STREQ(error.what(), "No native implementation registered for stage 'classify'");
    EXPECT_EQ(started, (std::vector<StageID>{StageID::classify}));
}

TEST_F(PipelineEngineTest, CancellingTheRunReachesTheRunningStage) {
    // The sleep ends early on a stop request, and check() then throws. The engine reports this
    // like other stage failures, with the cancellation text as the reason.
    auto waiting = std::make_shared<FunctionStage>(StageID::encode, [](PipelineContext&, std::stop_token stop) {
        Cancellation::sleepFor(1h, stop);
        Cancellation::check(stop);
    });
    const auto runner = engine(bakedIn({native(StageID::encode)}), {waiting});
    std::stop_source cancel;
    std::thread canceller([&] {
        // Gives the run time to get into the stage, so that the request meets a stage already
        // waiting.
        std::this_thread::sleep_for(20ms);
        cancel.request_stop();
    });
    const auto error = thrownBy<PipelineError>([&] { runner.process(recording, dir / "scratch", {}, cancel.get_token()); });
    // Destroying a thread that is still joinable ends the whole program, so it is joined before
    // the test returns.
    canceller.join();
    EXPECT_STREQ(error.what(), "Stage 'encode' failed: The operation was cancelled");
}

TEST(PipelineEngineTimeouts, FollowTheRecordingsLengthForEncodeAndTranscribe) {
    Recording recording;
    recording.startedAt = platform::foundation::Date::fromReferenceSeconds(1000);
    // The limit is three times the length but at least 900: 240 s would give 720 and is raised to
    // 900, 300 s gives exactly 900, and 3600 s gives 10800. A missing end, a negative length and
    // NaN all fall back to 900.
    struct Case {
        std::optional<double> length;
        double transcode;
    } const cases[] = {{std::nullopt, 900}, {240, 900}, {300, 900}, {1200, 3600}, {3600, 10800}, {-50, 900},
                       {std::nan(""), 900}};
    for (const auto& c : cases) {
        // Clears the end time of the previous case; otherwise a case without a length would
        // inherit it.
        recording.endedAt.reset();
        if (c.length) recording.endedAt = recording.startedAt.adding(*c.length);
        EXPECT_EQ(PipelineEngine::stageTimeoutSeconds(StageID::encode, recording), c.transcode);
        EXPECT_EQ(PipelineEngine::stageTimeoutSeconds(StageID::transcribe, recording), c.transcode);
        // These stages keep a fixed limit, whatever the length of the recording.
        for (const StageID id : {StageID::summarize, StageID::classify, StageID::persist})
            EXPECT_EQ(PipelineEngine::stageTimeoutSeconds(id, recording), 600);
    }
}

}  // namespace
