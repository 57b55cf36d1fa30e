#include "core/providers/ProcessCommandRunner.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <variant>

#include "core/providers/CommandRunnerError.h"
#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/ChildProcessError.h"
#include "platform/foundation/OneShot.h"
#include "platform/foundation/TildePath.h"

namespace mirelo {

using platform::foundation::ChildProcess;
using platform::foundation::ChildProcessError;
using platform::foundation::OneShot;
using platform::foundation::TildePath;

namespace {

using Outcome = std::variant<CommandResult, CommandRunnerError>;

// Keeps the deadline arithmetic finite for absurd time-outs; a century is "never" here.
constexpr std::int64_t longestWaitSeconds = 100LL * 366 * 24 * 3600;

CommandResult delivered(Outcome outcome) {
    // The error is made afresh rather than copied, so that it shares nothing with the guard's
    // own, which the child's threads may release at any moment.
    if (auto* error = std::get_if<CommandRunnerError>(&outcome)) {
        if (error->kind() == CommandRunnerError::Kind::timedOut) throw CommandRunnerError::timedOut(error->seconds());
        throw CommandRunnerError::launchFailed(error->reason());
    }
    return std::get<CommandResult>(std::move(outcome));
}

}  // namespace

CommandResult ProcessCommandRunner::run(const ExternalCommand& command, const std::optional<std::string>& input) {
    ChildProcess::Launch launch;
    launch.executable = command.executable;
    launch.arguments = command.arguments;
    if (command.workingDirectory) launch.currentDirectory = TildePath::expand(*command.workingDirectory, *environment_);
    launch.environment = environment_->all();
    for (const auto& [name, value] : command.environment) launch.environment[name] = value;
    launch.standardInput = input;

    // The guard of the run: the first of exit, time-out or launch failure completes it.
    auto outcome = std::make_shared<OneShot<Outcome>>();
    std::shared_ptr<ChildProcess> child;
    try {
        child = ChildProcess::launch(std::move(launch), [outcome](ChildProcess::Outcome finished) {
            outcome->complete(CommandResult{static_cast<std::int32_t>(finished.terminationStatus),
                                            std::move(finished.standardOutput), std::move(finished.standardError)});
        });
    } catch (const ChildProcessError& error) {
        outcome->complete(CommandRunnerError::launchFailed(error.what()));
        return delivered(*outcome->wait());
    }

    const auto seconds = std::clamp<std::int64_t>(command.timeoutSeconds, 0, longestWaitSeconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (auto finished = outcome->waitUntil(deadline)) return delivered(std::move(*finished));

    // The deadline passed with the run unfinished: either the child still runs, or it has
    // exited while something it started still holds its output open. The time-out claims the
    // run first (so the end that the terminate request brings about cannot win it afterwards),
    // then the group is asked to stop; the run fails now rather than waiting for it.
    if (outcome->complete(CommandRunnerError::timedOut(command.timeoutSeconds))) child->terminate();
    return delivered(*outcome->wait());
}

}  // namespace mirelo
