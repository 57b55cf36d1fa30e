#pragma once

#include <cstdint>
#include <string>

namespace mirelo {

// What a finished command left behind. A non-zero exit code is data, not an error: the
// caller judges it.
struct CommandResult {
    std::int32_t exitCode = 0;  // the exit status, or the number of the signal that ended the command
    std::string stdout;         // bytes as written
    std::string stderr;         // bytes as written

    bool operator==(const CommandResult&) const = default;

    // The bytes read as UTF-8; every ill-formed sequence becomes U+FFFD, so these never fail.
    std::string stdoutString() const;
    std::string stderrString() const;
};

}  // namespace mirelo
