#include "core/pipeline/PipelineEngine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>
#include <variant>

#include "core/pipeline/PipelineError.h"
#include "core/providers/ExternalStageResult.h"
#include "core/providers/TemplateEngine.h"
#include "platform/foundation/ContinuousClock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/OneShot.h"
#include "platform/foundation/ScratchBase.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::ContinuousClock;
using platform::foundation::DateEncoding;
using platform::foundation::DateFormatter;
using platform::foundation::FileError;
using platform::foundation::FileIO;
using platform::foundation::JsonText;
using platform::foundation::OneShot;
using platform::foundation::ScratchBase;
using platform::foundation::Text;
using platform::foundation::Url;

namespace {

constexpr double transcodingFloorSeconds = 900;
constexpr double languageStageSeconds = 600;

bool sleepOnContinuousClock(double seconds, std::stop_token stop) {
    return ContinuousClock::sleepFor(std::chrono::duration<double>(seconds), std::move(stop));
}

// The context file is written afresh for each command: an older one (a stale context, or
// whatever stands in its place) is removed first, and a command never runs on a file that
// does not hold the context it is given.
void writeContextFile(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code removal;
    std::filesystem::remove(file, removal);
    if (removal) throw FileError("remove the old context file", file, removal.value());
    try {
        FileIO::write(file, bytes);
    } catch (const FileError& error) {
        if (error.errorNumber() == 0) throw;
        throw FileError("write the context file", file, error.errorNumber());
    }
}

[[noreturn]] void rethrowAsStageFailure(StageID id, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const PipelineError&) {
        throw;
    } catch (...) {
        throw PipelineError::stageFailed(id, std::current_exception());
    }
}

}  // namespace

PipelineEngine::PipelineEngine(AppConfig config, std::shared_ptr<CommandRunner> runner,
                               std::vector<std::shared_ptr<PipelineStage>> nativeStages, LogHandler log,
                               StageHandler onStage, TimeoutWait timeoutWait,
                               const platform::foundation::Environment& environment)
    : config_(std::move(config)),
      runner_(std::move(runner)),
      log_(std::move(log)),
      onStage_(std::move(onStage)),
      timeoutWait_(timeoutWait ? std::move(timeoutWait) : TimeoutWait(sleepOnContinuousClock)),
      environment_(&environment) {
    for (auto& stage : nativeStages)
        if (stage) nativeStages_[stage->id()] = std::move(stage);
}

double PipelineEngine::stageTimeoutSeconds(StageID stage, const Recording& recording) {
    switch (stage) {
        case StageID::encode:
        case StageID::transcribe: {
            const auto length = recording.durationSeconds();
            if (!length || std::isnan(*length)) return transcodingFloorSeconds;
            return std::max(3 * *length, transcodingFloorSeconds);
        }
        case StageID::summarize:
        case StageID::classify:
        case StageID::persist:
            break;
    }
    return languageStageSeconds;
}

std::string PipelineEngine::scratchFolderName(const Recording& recording) {
    return DateFormatter::format(recording.startedAt, "yyyy-MM-dd-HHmmss") + "-" + recording.id.string().substr(0, 8);
}

std::filesystem::path PipelineEngine::makeScratchDir(const std::optional<std::filesystem::path>& root,
                                                     const Recording& recording) const {
    const std::filesystem::path base = root ? *root : ScratchBase::prepare(*environment_);
    const std::filesystem::path folder = base / scratchFolderName(recording);
    std::filesystem::create_directories(folder);
    return folder;
}

PipelineContext PipelineEngine::process(const Recording& recording, const std::optional<std::filesystem::path>& scratchRoot,
                                        const std::optional<std::string>& forcedDestination, std::stop_token stop) const {
    const auto folder = makeScratchDir(scratchRoot, recording);

    PipelineContext context;
    context.recording = recording;
    context.scratchDir = Url::fileURL(folder, true);
    context.forcedDestination = forcedDestination;

    const PipelineConfig& pipeline = config_.pipeline;
    switch (pipeline.mode) {
        case PipelineMode::bakedIn:
            for (const StageConfig& stage : pipeline.stages) {
                // A typed note has no audio to encode or transcribe.
                if (recording.isNote && (stage.id == StageID::encode || stage.id == StageID::transcribe)) continue;
                runStage(stage, context, stop);
            }
            break;
        case PipelineMode::handoff:
            if (!pipeline.handoffCommand) throw PipelineError::missingHandoffCommand();
            log("handoff: " + pipeline.handoffCommand->executable);
            runExternal(*pipeline.handoffCommand, std::nullopt, context);
            break;
    }
    return context;
}

void PipelineEngine::runStage(const StageConfig& stage, PipelineContext& context, std::stop_token stop) const {
    const std::string id(rawValue(stage.id));
    if (stage.provider.kind() == StageProvider::Kind::disabled) {
        log("stage " + id + ": disabled, skipping");
        return;
    }
    if (onStage_) onStage_(stage.id);

    if (const ExternalCommand* command = stage.provider.command()) {
        // Bounded by the command's own time-out inside the runner; no second one here.
        log("stage " + id + ": external " + command->executable);
        runExternal(*command, stage.id, context);
        return;
    }

    const auto found = nativeStages_.find(stage.id);
    if (found == nativeStages_.end()) throw PipelineError::missingNativeStage(stage.id);
    log("stage " + id + ": native");
    runNative(*found->second, stageTimeoutSeconds(stage.id, context.recording), context, std::move(stop));
}

void PipelineEngine::runNative(PipelineStage& stage, double seconds, PipelineContext& context,
                               std::stop_token stop) const {
    const StageID id = stage.id();
    using Outcome = std::variant<PipelineContext, std::exception_ptr>;
    OneShot<Outcome> first;
    std::stop_source workStop;
    std::stop_source timerStop;
    std::stop_callback cancelled(stop, [&] {
        workStop.request_stop();
        timerStop.request_stop();
    });

    // The stage works on a copy, so that a failed or late stage leaves the context as it was.
    std::jthread work([&first, &stage, copy = context, token = workStop.get_token()]() mutable {
        try {
            stage.run(copy, token);
            first.complete(std::move(copy));
        } catch (...) {
            first.complete(std::current_exception());
        }
    });
    std::jthread timer;
    try {
        timer = std::jthread([&first, this, id, seconds, token = timerStop.get_token()] {
            try {
                if (timeoutWait_(seconds, token))
                    first.complete(std::make_exception_ptr(PipelineError::stageTimedOut(id, seconds)));
            } catch (...) {
                // A wait that cannot wait leaves the stage unbounded rather than failing it.
            }
        });
    } catch (const std::system_error&) {
        workStop.request_stop();
        work.join();
        rethrowAsStageFailure(id, std::current_exception());
    }

    Outcome outcome = *first.wait();
    // Both must end before the run goes on: a stage that ignores the request holds the run
    // until it returns, and its late result is dropped.
    workStop.request_stop();
    timerStop.request_stop();
    work.join();
    timer.join();

    if (auto* error = std::get_if<std::exception_ptr>(&outcome)) rethrowAsStageFailure(id, *error);
    context = std::get<PipelineContext>(std::move(outcome));
}

void PipelineEngine::runExternal(const ExternalCommand& command, std::optional<StageID> stage,
                                 PipelineContext& context) const {
    const TemplateEngine::Variables variables = TemplateEngine::variables(context);
    ExternalCommand resolved = TemplateEngine::resolve(command, variables);

    const std::string json =
        JsonText::write(context.toJson(DateEncoding::referenceSeconds), {.pretty = false, .escapeSlashes = true});
    const std::filesystem::path file = context.scratchDir.path() / "context.json";
    writeContextFile(file, json);

    resolved.environment["MIRELO_CONTEXT_JSON"] = file.string();
    for (const auto& [name, value] : variables) resolved.environment.try_emplace(TemplateEngine::environmentName(name), value);

    const CommandResult result = runner_->run(resolved, json);

    const std::string standardError = result.stderrString();
    if (!standardError.empty()) log("  stderr: " + Text::trimmed(standardError));
    if (result.exitCode != 0) throw PipelineError::externalCommandFailed(stage, result.exitCode, standardError);

    if (auto answer = ExternalStageResult::parse(result.stdoutString())) {
        answer->merge(context);
        log("  merged external result");
    }
}

void PipelineEngine::log(const std::string& line) const {
    if (log_) log_(line);
}

}  // namespace mirelo
