/*
 * Builds the two errors a run can end in, each setting only its own field: a time-out leaves
 * reason() empty, a failed launch leaves seconds() at 0.
 */
#include "core/providers/CommandRunnerError.h"

namespace mirelo {

CommandRunnerError CommandRunnerError::timedOut(std::int64_t seconds) {
    CommandRunnerError error(Kind::timedOut, "command timed out after " + std::to_string(seconds) + "s");
    error.seconds_ = seconds;
    return error;
}

CommandRunnerError CommandRunnerError::launchFailed(const std::string& reason) {
    CommandRunnerError error(Kind::launchFailed, "failed to launch command: " + reason);
    error.reason_ = reason;
    return error;
}

}  // namespace mirelo
