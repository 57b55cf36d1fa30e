#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace mirelo {

// A command that could not be started or outlived its time-out; what() is the text shown
// to the user.
class CommandRunnerError : public std::runtime_error {
public:
    enum class Kind { timedOut, launchFailed };

    // "command timed out after 600s"
    static CommandRunnerError timedOut(std::int64_t seconds);
    // "failed to launch command: " + the system's reason
    static CommandRunnerError launchFailed(const std::string& reason);

    Kind kind() const { return kind_; }
    std::int64_t seconds() const { return seconds_; }       // timedOut: the command's timeoutSeconds
    const std::string& reason() const { return reason_; }  // launchFailed: the system's reason

private:
    CommandRunnerError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}

    Kind kind_;
    std::int64_t seconds_ = 0;
    std::string reason_;
};

}  // namespace mirelo
