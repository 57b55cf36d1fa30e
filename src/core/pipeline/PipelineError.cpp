#include "core/pipeline/PipelineError.h"

#include <cmath>

#include "platform/foundation/LocalizedDescription.h"

namespace mirelo {
namespace {

std::string quoted(StageID stage) {
    std::string text(1, '\'');
    text += rawValue(stage);
    text += '\'';
    return text;
}

}  // namespace

PipelineError::PipelineError(Kind kind, std::string description)
    : std::runtime_error(std::move(description)), kind_(kind) {}

PipelineError PipelineError::missingNativeStage(StageID stage) {
    PipelineError error(Kind::missingNativeStage, "No native implementation registered for stage " + quoted(stage));
    error.stage_ = stage;
    return error;
}

PipelineError PipelineError::stageFailed(StageID stage, std::exception_ptr underlying) {
    PipelineError error(Kind::stageFailed, "Stage " + quoted(stage) + " failed: " + platform::foundation::localizedDescription(underlying));
    error.stage_ = stage;
    error.underlying_ = std::move(underlying);
    return error;
}

PipelineError PipelineError::externalCommandFailed(std::optional<StageID> stage, std::int32_t exitCode,
                                                   std::string standardError) {
    const std::string owner = stage ? "stage " + quoted(*stage) : std::string("handoff command");
    PipelineError error(Kind::externalCommandFailed, "External command for " + owner + " exited " +
                                                         std::to_string(exitCode) + ": " + standardError);
    error.stage_ = stage;
    error.exitCode_ = exitCode;
    error.standardError_ = std::move(standardError);
    return error;
}

PipelineError PipelineError::stageTimedOut(StageID stage, double seconds) {
    const double whole = std::isfinite(seconds) ? std::trunc(seconds) : 0;
    PipelineError error(Kind::stageTimedOut, "Stage " + quoted(stage) + " did not finish within " +
                                                 std::to_string(static_cast<long long>(whole)) +
                                                 "s \u2014 the recording is kept and can be retried");
    error.stage_ = stage;
    error.seconds_ = seconds;
    return error;
}

PipelineError PipelineError::missingHandoffCommand() {
    return PipelineError(Kind::missingHandoffCommand, "Pipeline is in handoff mode but no handoff command is configured");
}

}  // namespace mirelo
