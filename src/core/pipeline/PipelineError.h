#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/pipeline/StageID.h"

namespace mirelo {

// Failures the pipeline engine itself raises; what() is the text shown to the user.
class PipelineError : public std::runtime_error {
public:
    enum class Kind { missingNativeStage, stageFailed, externalCommandFailed, stageTimedOut, missingHandoffCommand };

    static PipelineError missingNativeStage(StageID stage);
    // `underlying` is rendered with its own description (what()).
    static PipelineError stageFailed(StageID stage, std::exception_ptr underlying);
    // Without a stage the failure belongs to the handoff command.
    static PipelineError externalCommandFailed(std::optional<StageID> stage, std::int32_t exitCode,
                                               std::string standardError);
    static PipelineError stageTimedOut(StageID stage, double seconds);
    static PipelineError missingHandoffCommand();

    Kind kind() const { return kind_; }
    std::optional<StageID> stage() const { return stage_; }
    std::exception_ptr underlying() const { return underlying_; }
    std::int32_t exitCode() const { return exitCode_; }
    const std::string& standardError() const { return standardError_; }
    double seconds() const { return seconds_; }

private:
    PipelineError(Kind kind, std::string description);

    Kind kind_;
    std::optional<StageID> stage_;
    std::exception_ptr underlying_;
    std::int32_t exitCode_ = 0;
    std::string standardError_;
    double seconds_ = 0;
};

}  // namespace mirelo
