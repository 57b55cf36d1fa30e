#pragma once

#include <optional>
#include <string>

#include "core/config/ExternalCommand.h"
#include "core/providers/CommandResult.h"

namespace mirelo {

// Runs one user-configured program: an external pipeline stage or the handoff command, the
// routing script, a session's completion command. The app decides which runner the pipeline
// and the classify stage hold; tests hand in their own.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;

    // Blocks the calling thread until the command has exited (its result, whatever its exit
    // code), could not start, or outlived its `timeoutSeconds` (both throw CommandRunnerError).
    // `input`, when given, is the command's whole standard input; without it the command reads
    // end-of-file at once. Any thread may call; runs may overlap. Writes nothing to the log.
    virtual CommandResult run(const ExternalCommand& command, const std::optional<std::string>& input) = 0;
};

}  // namespace mirelo
