#pragma once

#include "core/providers/CommandRunner.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// Runs a command as a child process.
//
// - `executable` is a file path used literally: no PATH search, no tilde expansion; a
//   relative path is taken against this process's current folder.
// - `arguments` are separate words, with no shell in between.
// - `workingDirectory` (a leading "~" expanded to the home folder) becomes the child's
//   current folder; without it the child inherits this process's.
// - The child's environment is this process's whole environment with every entry of the
//   command's `environment` set over it.
// - Output on both streams is collected whole while the child runs.
// - `timeoutSeconds` after the start (at once for zero or less), a child still unfinished
//   gets SIGTERM sent to its process group (its own children with it) and the run fails with
//   timedOut; no forced kill follows, and a child that ignores the request lives on unwatched.
//
// Exactly one outcome ends each run: a launch failure, the result, or the time-out. No state
// is kept between runs.
class ProcessCommandRunner final : public CommandRunner {
public:
    // `environment` is the one the children inherit; it must outlive the runner.
    explicit ProcessCommandRunner(
        const platform::foundation::Environment& environment = platform::foundation::Environment::process())
        : environment_(&environment) {}

    CommandResult run(const ExternalCommand& command, const std::optional<std::string>& input) override;

private:
    const platform::foundation::Environment* environment_;
};

}  // namespace mirelo
