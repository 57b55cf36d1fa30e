#pragma once

#include <syslog.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/FdCapture.h"
#include "support/SyslogScope.h"

// What the speaker code logs, read back from the real standard error.
namespace aurivox::testing {

// One standard-error line of a speech-package logger without its stamp.
inline std::string logLine(const char* level, const std::string& category, const std::string& message) {
    return std::string("[") + level + "] [Aurivox." + category + "] " + message;
}

// Everything the work wrote to standard error, as written.
inline std::string standardErrorText(const std::function<void()>& work) {
    mirelo::testing::FdCapture capture(STDERR_FILENO);
    work();
    return capture.release();
}

// The lines the work wrote to standard error, each without its leading "[HH:mm:ss.SSS] "
// stamp: "[WARN] [Aurivox.SpeakerManager] ...".
inline std::vector<std::string> standardErrorLines(const std::function<void()>& work) {
    mirelo::testing::FdCapture capture(STDERR_FILENO);
    work();
    std::istringstream text(capture.release());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        const auto stamp = line.find("] ");
        lines.push_back(line.front() == '[' && stamp != std::string::npos ? line.substr(stamp + 2) : line);
    }
    return lines;
}

// The messages of every level the work gave the system log under the category, in order, read
// from the log's echo on standard error (the test process's own system log).
inline std::vector<std::string> systemLogMessages(const std::string& category, const std::function<void()>& work) {
    mirelo::testing::FdCapture capture(STDERR_FILENO);
    {
        mirelo::testing::SyslogScope scope(LOG_UPTO(LOG_DEBUG), /*echoToStandardError=*/true);
        work();
    }
    std::istringstream text(capture.release());
    const std::string marker = ":" + category + "] ";
    std::vector<std::string> messages;
    for (std::string line; std::getline(text, line);) {
        const auto at = line.find(marker);
        if (at != std::string::npos) messages.push_back(line.substr(at + marker.size()));
    }
    return messages;
}

}  // namespace aurivox::testing
