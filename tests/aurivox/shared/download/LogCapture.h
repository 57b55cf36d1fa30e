#pragma once

#include <syslog.h>

#include <optional>
#include <string>

#include "support/FdCapture.h"
#include "support/SyslogScope.h"

namespace aurivox::testing {

// Everything the package logs while it lives: warnings and errors through standard error, and
// every level through the test process's own system log, echoed to standard error, so info and
// debug lines can be checked on every machine.
class LogCapture {
public:
    LogCapture() {
        syslog_.emplace(LOG_UPTO(LOG_DEBUG), true);
        stderr_.emplace(2);
    }

    // Stops capturing (once) and returns what was written.
    std::string release() {
        if (stderr_) {
            text_ = stderr_->release();
            stderr_.reset();
            syslog_.reset();
        }
        return text_;
    }

private:
    std::optional<mirelo::testing::SyslogScope> syslog_;
    std::optional<mirelo::testing::FdCapture> stderr_;
    std::string text_;
};

// How often `needle` occurs in `text`.
inline int occurrences(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

}  // namespace aurivox::testing
