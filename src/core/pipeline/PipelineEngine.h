#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/config/AppConfig.h"
#include "core/config/ExternalCommand.h"
#include "core/config/StageConfig.h"
#include "core/models/Recording.h"
#include "core/pipeline/PipelineContext.h"
#include "core/pipeline/PipelineStage.h"
#include "core/pipeline/StageID.h"
#include "core/providers/CommandRunner.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// Runs one finished recording (or typed note) through the pipeline of the settings: in
// bakedIn mode the configured stages one after another (built in, external command or
// disabled), in handoff mode one external command for the whole job. Every member is fixed
// at construction; an engine is built for each run and may serve concurrent runs.
//
// Threads: process() blocks its caller. A built-in stage runs on a worker thread of its own,
// racing a timer thread; everything else runs on the caller's thread. The callbacks are
// called on either and must forward to their own thread themselves.
class PipelineEngine {
public:
    using LogHandler = std::function<void(const std::string& line)>;
    using StageHandler = std::function<void(StageID)>;
    // Waits the given number of seconds unless `stop` fires first; true when the time passed.
    // The default waits on a clock that keeps counting while the computer sleeps; tests hand
    // in a short wait so a stage's time-out fires at once.
    using TimeoutWait = std::function<bool(double seconds, std::stop_token stop)>;

    // `nativeStages` become a table keyed by each stage's id (for an id given twice, the last
    // stage wins). `runner` must not be null. `environment` decides the private scratch base
    // and must outlive the engine.
    PipelineEngine(AppConfig config, std::shared_ptr<CommandRunner> runner,
                   std::vector<std::shared_ptr<PipelineStage>> nativeStages, LogHandler log, StageHandler onStage,
                   TimeoutWait timeoutWait = {},
                   const platform::foundation::Environment& environment = platform::foundation::Environment::process());

    // Makes the run's scratch folder (under `scratchRoot`, or the private scratch base), builds
    // a fresh context and runs the pipeline; returns the final context. Throws the first
    // failure: PipelineError, CommandRunnerError of an external command, the file system's
    // error for the scratch folder or context.json. After a failure nothing later runs.
    // `stop` cancels the run: the running built-in stage is asked to stop.
    PipelineContext process(const Recording& recording, const std::optional<std::filesystem::path>& scratchRoot = {},
                            const std::optional<std::string>& forcedDestination = {}, std::stop_token stop = {}) const;

    // Runs one external command (for a stage, or the handoff command without one) against
    // the context: placeholders filled, the context as context.json, on standard input and in
    // MIRELO_* variables, its JSON answer merged back. Throws CommandRunnerError,
    // PipelineError::externalCommandFailed, or FileError when context.json cannot be written.
    void runExternal(const ExternalCommand& command, std::optional<StageID> stage, PipelineContext& context) const;

    // The time-out of a built-in stage, in seconds: encode and transcribe get three times the
    // recording's length but at least 900 (900 without a usable length); the others 600.
    static double stageTimeoutSeconds(StageID stage, const Recording& recording);
    // "yyyy-MM-dd-HHmmss" of the start in the current time zone, "-", and the first 8
    // characters of the id: the same folder for every run of the same recording.
    static std::string scratchFolderName(const Recording& recording);

    const AppConfig& config() const { return config_; }

private:
    std::filesystem::path makeScratchDir(const std::optional<std::filesystem::path>& root,
                                         const Recording& recording) const;
    void runStage(const StageConfig& stage, PipelineContext& context, std::stop_token stop) const;
    void runNative(PipelineStage& stage, double seconds, PipelineContext& context, std::stop_token stop) const;
    void log(const std::string& line) const;

    const AppConfig config_;
    const std::shared_ptr<CommandRunner> runner_;
    std::map<StageID, std::shared_ptr<PipelineStage>> nativeStages_;
    const LogHandler log_;
    const StageHandler onStage_;
    const TimeoutWait timeoutWait_;
    const platform::foundation::Environment* environment_;
};

}  // namespace mirelo
