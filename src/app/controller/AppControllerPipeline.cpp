// Processing: one pipeline run per recording, shown as a job, retried once after a stage
// time-out; the built-in stages and the chat-model cascade they share.
#include <algorithm>

#include "app/controller/AppController.h"
#include "core/audio/AudioLevel.h"
#include "core/audio/AudioPeak.h"
#include "core/audio/CallTracks.h"
#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"
#include "core/pipeline/PipelineError.h"
#include "core/providers/AppleFoundationModel.h"
#include "core/providers/CascadingChatModel.h"
#include "core/providers/ExtractiveChatModel.h"
#include "core/providers/FoundationModelsChatModel.h"
#include "core/providers/OllamaClient.h"
#include "core/providers/ProcessCommandRunner.h"
#include "core/stages/FrontMatterReader.h"
#include "core/stages/PersistStage.h"
#include "core/stages/SummarizeStage.h"
#include "engine/stages/EncodeStage.h"
#include "engine/stages/MLXChatModel.h"
#include "engine/stages/TranscribeStage.h"
#include "engine/support/Log.h"
#include "platform/foundation/FileIO.h"

namespace mirelo {

using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

constexpr const char* startingStage = "Starting";

// What a recording's tracks hold, however it comes to be filed (its capture's stop, a call's
// among them, a retry, a recovery, an import, a merge). A microphone its capture measured as
// heard needs no reading; a track that cannot be read says nothing either way.
enum class Hearing {
    nothing,    // every track reads as silence: nothing in it can be transcribed
    something,  // a track holds sound (the other side of a call, when the microphone was silent)
    unknown,    // no track holds sound, and one could not be read: the run goes on and reports
};

Hearing hearingOf(const Recording& recording) {
    if (recording.isNote) return Hearing::unknown;
    if (recording.peakLevel && !AudioLevel::isSilent(*recording.peakLevel)) return Hearing::something;
    std::vector<Url> tracks{recording.audioURL};
    for (const auto& track : {recording.micAudioURL, recording.systemAudioURL})
        if (track && std::find(tracks.begin(), tracks.end(), *track) == tracks.end()) tracks.push_back(*track);
    bool unread = false;
    for (const Url& track : tracks) {
        const auto peak = AudioPeak::of(track, AudioLevel::silencePeakThreshold);
        if (!peak) {
            unread = true;
        } else if (!AudioLevel::isSilent(*peak)) {
            return Hearing::something;
        }
    }
    return unread ? Hearing::unknown : Hearing::nothing;
}

// What one run's stages made, and what its hearing check found.
struct PipelineOutcome {
    Hearing hearing = Hearing::unknown;
    std::optional<PipelineContext> context;  // none: nothing was heard, nothing ran
};

}  // namespace

std::optional<std::string> AppController::frontmatterTitle(const Url& note) {
    try {
        return FrontMatterReader::noteValue(platform::foundation::FileIO::read(note.path()), "title");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Everything one run holds, fixed when it is asked for.
struct AppController::PipelineRun {
    Uuid jobID;
    std::string title;
    AppConfig config;
    RoutingConfig routing;  // as routing.json said when the run was asked for
    std::optional<Url> seedTranscript;
    Recording recording;
    std::shared_ptr<const PipelineEngine> engine;
    std::optional<Uuid> recordID;
    int attempt = 0;
    // The row was marked silent when the run was asked for (its microphone read silence), and
    // its title then: a recording in which nothing is heard keeps it.
    bool rowSilent = false;
    std::string rowTitle;
};

void AppController::runPipeline(Recording recording, std::optional<Uuid> recordID, std::optional<Url> seedTranscript,
                                int retryAttempt) {
    refreshRouting();  // a hand edit of routing.json holds for this filing
    AppConfig config = config_;
    const auto row = recordID ? history_.record(*recordID) : std::nullopt;
    const bool roomMode = config.micRecordsARoom && !(row && row->isCall);
    auto stages = options_.makeStages ? options_.makeStages(config, roomMode) : nativeStages(config, roomMode);
    auto runner = std::make_shared<ProcessCommandRunner>(*options_.environment);

    auto run = std::make_shared<PipelineRun>();
    run->jobID = recordID.value_or(Uuid::random());
    run->title = row ? row->title : recording.title.value_or("Recording");
    run->seedTranscript = std::move(seedTranscript);
    run->recordID = recordID;
    run->attempt = retryAttempt;

    // Both callbacks come from the engine's threads: the log writes directly, the stage hops.
    const auto sink = options_.log;
    auto toMain = executor();
    const Uuid jobID = run->jobID;
    run->engine = std::make_shared<const PipelineEngine>(
        config, runner, std::move(stages),
        [sink](const std::string& line) {
            if (sink)
                sink("pipeline: " + line);
            else
                Log::write("pipeline: " + line);
        },
        [this, toMain, jobID](StageID stage) {
            toMain([this, jobID, stage] { noteProcessingStage(jobID, std::string(label(stage))); });
        },
        options_.stageTimeoutWait, *options_.environment);
    run->config = std::move(config);
    run->routing = routing_;
    // The note names the recording it was made from: for a history row that is the row (and
    // its capture folder), not the id a capture or a rebuild happened to give the recording,
    // so a retry re-files the same recording instead of filing a second one beside it.
    if (recordID) recording.id = *recordID;
    run->rowSilent = row && row->silent == true;
    run->rowTitle = row ? row->title : std::string();
    run->recording = std::move(recording);
    MainThread::post(this, [this, run] { runPipelineTask(run); });
}

void AppController::noticeAbout(const std::optional<Uuid>& recordID, std::string text) {
    setLastError(std::move(text));
    lastErrorAbout_ = recordID;
}

void AppController::dropNoticeAbout(const Uuid& recordID) {
    if (lastErrorAbout_ == recordID) setLastError(std::nullopt);
}

void AppController::beginProcessingJob(const Uuid& id, const std::string& title) {
    if (std::any_of(processingJobs_.begin(), processingJobs_.end(), [&](const auto& job) { return job.id == id; }))
        return;
    auto jobs = processingJobs_;
    jobs.push_back(ProcessingJob{id, title, startingStage, now()});
    publish(processingJobs_, std::move(jobs));
}

void AppController::noteProcessingStage(const Uuid& id, const std::string& stage) {
    auto jobs = processingJobs_;
    const auto it = std::find_if(jobs.begin(), jobs.end(), [&](const auto& job) { return job.id == id; });
    if (it == jobs.end()) return;
    it->stage = stage;
    publish(processingJobs_, std::move(jobs));
}

void AppController::endProcessingJob(const Uuid& id) {
    auto jobs = processingJobs_;
    std::erase_if(jobs, [&](const auto& job) { return job.id == id; });
    publish(processingJobs_, std::move(jobs));
}

void AppController::runPipelineTask(std::shared_ptr<const PipelineRun> run) {
    beginProcessingJob(run->jobID, run->title);
    if (run->seedTranscript || !CallTracks::needsPreparing(run->recording)) {
        runStagesTask(std::move(run));
        return;
    }
    workers_.run([recording = run->recording, toLog = mixerLog()] { return CallTracks::prepare(recording, toLog); },
                 [this, run](WorkerThreads::Outcome<CallTracks::Prepared> outcome) {
                     auto next = std::make_shared<PipelineRun>(*run);
                     if (outcome.value) {
                         CallTracks::Prepared& made = *outcome.value;
                         next->recording = std::move(made.recording);
                         // The capture files the copies hold go once the call is filed.
                         if (!made.heldMic.empty() || !made.heldSystem.empty()) {
                             auto& held = stitchedPieces_[next->recording.micAudioURL->path().string()];
                             held.mic.insert(held.mic.end(), made.heldMic.begin(), made.heldMic.end());
                             held.system.insert(held.system.end(), made.heldSystem.begin(), made.heldSystem.end());
                             if (made.systemTrack) held.systemTrack = made.systemTrack;
                         }
                         const std::string audio = next->recording.audioURL.path().string();
                         markRow(run->recordID, [&](RecordingRecord& row) { row.audioPath = audio; });
                         if (made.mixed) log("call: mixed your mic + the other participants for transcription");
                     }
                     runStagesTask(std::move(next));
                 });
}

void AppController::runStagesTask(std::shared_ptr<const PipelineRun> run) {
    std::optional<std::string> forced;
    if (!run->seedTranscript) {
        // The session that counted the recording files it, even when the session's end is
        // what stopped it (the run begins after the session has ended).
        forced = sessions_->destinationFor(run->recordID);
        if (!forced) forced = sessions_->remoteDestination(run->recordID);
    }
    workers_.run(
        [this, run, forced]() -> PipelineOutcome {
            PipelineOutcome outcome;
            Recording recording = run->recording;
            if (!run->seedTranscript) {
                outcome.hearing = hearingOf(recording);
                if (outcome.hearing == Hearing::nothing) return outcome;
                // A silent capture keeps its row's title (nothing said in it can name it), so its
                // note is given that title too: the list and the note agree. One whose other side
                // was heard is titled as what was said.
                if (run->rowSilent && outcome.hearing != Hearing::something) recording.title = run->rowTitle;
            }
            outcome.context = runStages(*run, recording, forced);
            return outcome;
        },
        [this, run](WorkerThreads::Outcome<PipelineOutcome> outcome) {
            // Heard on some track: the row holds sound, whatever its microphone read.
            if (outcome.value && outcome.value->hearing == Hearing::something && run->rowSilent)
                markRow(run->recordID, [](RecordingRecord& row) { row.silent = false; });
            if (outcome.error) {
                pipelineFailed(*run, outcome.error);
            } else if (!outcome.value->context) {
                // Said as the stop of such a capture says it; nothing is filed.
                discardEmptyCapture(run->recordID);
                reconcileIfRemote(run->recordID);
                endProcessingJob(run->jobID);
            } else {
                pipelineSucceeded(*run, std::move(*outcome.value->context));
            }
        });
}

// On the worker: reads only what the run fixed and the controller's settings-free services.
PipelineContext AppController::runStages(const PipelineRun& run, const Recording& recording,
                                         const std::optional<std::string>& forced) const {
    ensureOllamaRunning(run.config);
    if (run.seedTranscript) return processNote(recording, *run.seedTranscript, run.config, run.routing);
    return run.engine->process(recording, std::nullopt, forced);
}

PipelineContext AppController::processNote(const Recording& recording, const Url& transcript,
                                           const AppConfig& config, const RoutingConfig& routing) const {
    // A typed note is filed by classification and persist only, never into a session's folder.
    PipelineContext context;
    context.recording = recording;
    context.transcriptURL = transcript;
    context.scratchDir = transcript.deletingLastPathComponent();
    classifyStage(config, makeChatModel(config), routing)->run(context, {});
    PersistStage(Locations::expand(config.destinations.knowledgeRoot, *options_.environment), config.ollama.model,
                 false, config.destinations.resolvedVaultMirror())
        .run(context, {});
    return context;
}

void AppController::pipelineSucceeded(const PipelineRun& run, PipelineContext context) {
    std::optional<Url> note;
    for (const auto& path : context.finalPaths)
        if (path.pathExtension() == "md") {
            note = path;
            break;
        }
    std::string names;
    for (const auto& path : context.finalPaths) names += (names.empty() ? "" : ", ") + path.lastPathComponent();
    log("pipeline: done → [" + names + "] routed to " + (context.routing ? context.routing->destination : "?"));
    if (const auto it = context.userInfo.find("vaultMirrorError"); it != context.userInfo.end())
        log("vault mirror: failed — " + it->second);

    std::optional<std::string> summaryTitle;
    if (const auto it = context.userInfo.find("summaryTitle"); it != context.userInfo.end() && !it->second.empty())
        summaryTitle = it->second;
    std::optional<std::string> fallbackTitle = note ? frontmatterTitle(*note) : std::nullopt;
    if (!fallbackTitle) fallbackTitle = run.recording.title;
    if (!fallbackTitle && run.recording.activeApp) fallbackTitle = run.recording.activeApp->appName;

    markRow(run.recordID, [&](RecordingRecord& row) {
        row.status = RecordingRecord::Status::completed;
        if (row.renamedByUser != true) {
            if (summaryTitle) {
                row.title = *summaryTitle;
                row.silent = false;
            } else if (row.namedFromWindow != true && row.silent != true && fallbackTitle) {
                row.title = *fallbackTitle;
            }
        }
        row.documentPath = note ? std::optional<std::string>(note->path().string()) : std::nullopt;
        row.destination = context.routing ? std::optional<std::string>(context.routing->destination) : std::nullopt;
        row.errorText.reset();
    });
    if (run.recordID) dropNoticeAbout(*run.recordID);
    sessions_->noteActivity(run.recordID);
    cleanupCrashSafeCaptures(run.recordID, context);
    harvestVoiceSuggestions(context, run.recordID);
    refreshRecents();
    applyArmState();
    reconcileIfRemote(run.recordID);
    endProcessingJob(run.jobID);
}

void AppController::pipelineFailed(const PipelineRun& run, std::exception_ptr error) {
    bool timedOut = false;
    try {
        std::rethrow_exception(error);
    } catch (const PipelineError& failure) {
        timedOut = failure.kind() == PipelineError::Kind::stageTimedOut;
    } catch (...) {
    }
    if (timedOut && run.attempt == 0) {
        log("pipeline: stage timed out, auto-retrying (attempt 1)");
        markRow(run.recordID, [](RecordingRecord& row) {
            row.status = RecordingRecord::Status::processing;
            row.errorText.reset();
        });
        refreshRecents();
        runPipeline(run.recording, run.recordID, run.seedTranscript, 1);
        endProcessingJob(run.jobID);
        return;
    }
    noticeAbout(run.recordID, "Processing failed: " + shortError(error));
    const std::string description = describe(error);
    log("pipeline: FAILED — " + description);
    markRow(run.recordID, [&](RecordingRecord& row) {
        row.status = RecordingRecord::Status::failed;
        row.errorText = description;
    });
    refreshRecents();
    applyArmState();
    reconcileIfRemote(run.recordID);
    endProcessingJob(run.jobID);
}

void AppController::reconcileIfRemote(const std::optional<Uuid>& recordID) {
    if (!recordID || !sessions_->isRemote(*recordID)) return;
    MainThread::post(this, [this] { reconcileRemoteSessions(); });
}

std::vector<std::shared_ptr<PipelineStage>> AppController::nativeStages(const AppConfig& config, bool roomMode) const {
    auto model = makeChatModel(config);
    std::vector<std::shared_ptr<PipelineStage>> stages;
    stages.push_back(std::make_shared<EncodeStage>(config.archiveCodec));
    const auto sensitivity = static_cast<float>(config.roomVoiceSensitivity);
    stages.push_back(TranscribeStage::fromSettings(config.whisper.model, config.rememberVoices,
                                                   static_cast<float>(config.nameMatchConfidence), roomMode,
                                                   sensitivity > 0 ? std::optional<float>(sensitivity) : std::nullopt,
                                                   TranscribeStage::standardRecognizer(),
                                                   [sink = options_.log](const std::string& line) {
                                                       if (sink)
                                                           sink(line);
                                                       else
                                                           Log::write(line);
                                                   }));
    stages.push_back(std::make_shared<SummarizeStage>(model));
    stages.push_back(classifyStage(config, model, routing_));
    stages.push_back(std::make_shared<PersistStage>(Locations::expand(config.destinations.knowledgeRoot, *options_.environment),
                                                    config.ollama.model, true,
                                                    config.destinations.resolvedVaultMirror()));
    return stages;
}

std::shared_ptr<ClassifyStage> AppController::classifyStage(const AppConfig& config,
                                                            std::shared_ptr<const ChatModel> model,
                                                            const RoutingConfig& routing) const {
    const std::filesystem::path root = Locations::expand(config.destinations.knowledgeRoot, *options_.environment);
    return std::make_shared<ClassifyStage>(std::move(model), root, routing,
                                           RoutingStore(root).effectiveDestinations(routing),
                                           std::make_shared<ProcessCommandRunner>(*options_.environment));
}

std::shared_ptr<const ChatModel> AppController::makeChatModel(const AppConfig& config) {
    CascadingChatModel::Models models;
    if (config.llmProvider == LLMProvider::ollama) models.push_back(std::make_shared<OllamaClient>(config.ollama));
    if (FoundationModelsChatModel::isAvailable()) models.push_back(std::make_shared<AppleFoundationModel>());
    if (MLXChatModel::isAvailable()) models.push_back(std::make_shared<MLXChatModel>());
    models.push_back(std::make_shared<ExtractiveChatModel>());
    return std::make_shared<CascadingChatModel>(std::move(models));
}

bool AppController::hasLanguageModel(const AppConfig& config) {
    if (config.llmProvider == LLMProvider::ollama) return true;
    if (FoundationModelsChatModel::isAvailable()) return true;
    return MLXChatModel::isAvailable();
}

std::string AppController::llmStatus() const {
    if (config_.llmProvider == LLMProvider::ollama) return "Ollama (" + config_.ollama.model + ")";
    if (FoundationModelsChatModel::isAvailable()) return "On-device (the system's language model)";
    if (!MLXChatModel::isAvailable())
        return "Built-in summarizer (rough titles; the built-in language model does not run on Linux)";
    const auto reason = FoundationModelsChatModel::unavailableReason();
    if (!reason) return "Built-in model (MLX)";
    return "Built-in model (MLX) — " + *reason;
}

}  // namespace mirelo
