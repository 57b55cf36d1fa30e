/*
 * Sends each message to the system log and mirrors the severe levels to standard error. The public
 * level methods all lead to log, which decides on the two outputs independently. The console path
 * builds one whole line and hands it to writeFully, which works on the raw descriptor and reports
 * failure as an errno value.
 */
#include "aurivox/shared/AppLogger.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

namespace aurivox {
namespace {

using platform::foundation::OSLogType;

// Warning and error share one entry type, so the system log cannot tell them apart by type.
OSLogType logType(AppLogger::Level level) {
    switch (level) {
        case AppLogger::Level::debug: return OSLogType::debug;
        case AppLogger::Level::info: return OSLogType::info;
        case AppLogger::Level::notice: return OSLogType::standard;
        case AppLogger::Level::warning: return OSLogType::error;  // only the standard-error line differs
        case AppLogger::Level::error: return OSLogType::error;
        case AppLogger::Level::fault: return OSLogType::fault;
    }
    // Reached only by a value outside the enumerators, such as one made by a cast; it is treated
    // like a notice.
    return OSLogType::standard;
}

std::string_view levelWord(AppLogger::Level level) {
    switch (level) {
        case AppLogger::Level::debug: return "DEBUG";
        case AppLogger::Level::info: return "INFO";
        case AppLogger::Level::notice: return "NOTICE";
        case AppLogger::Level::warning: return "WARN";
        case AppLogger::Level::error: return "ERROR";
        case AppLogger::Level::fault: return "FAULT";
    }
    return "NOTICE";
}

bool mirrorsToStandardError(AppLogger::Level level) {
    return level == AppLogger::Level::warning || level == AppLogger::Level::error ||
           level == AppLogger::Level::fault;
}

// Writes all of `text` to `fd`, continuing after partial writes and interruptions. SIGPIPE is
// held back on this thread while writing, so a closed pipe turns into EPIPE instead of ending
// the process; a SIGPIPE raised by this write is taken off again. Returns 0 or the errno.
int writeFully(int fd, std::string_view text) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    // A SIGPIPE that was pending before the write belongs to someone else and must not be consumed
    // below.
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);

    int failure = 0;
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            // An interrupted call wrote nothing, so the same range is tried again.
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        // Of 100 bytes with 60 accepted, the next round starts at byte 60 with 40 left.
        data += written;
        left -= static_cast<size_t>(written);
    }

    // The blocked signal is still pending at this point. It has to be taken off before the old
    // mask returns, or it would be delivered then.
    if (failure == EPIPE && !wasPending) {
        // A zero timeout makes sigtimedwait poll, so it cannot hang when no signal is pending.
        const timespec noWait{};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    // Restoring the saved mask, rather than unblocking SIGPIPE, keeps it blocked for a caller that
    // had blocked it already.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return failure;
}

}  // namespace

std::optional<AppLogger::Level> AppLogger::level(int rawValue) {
    // The bounds must follow the enumerators of Level, because the cast below checks nothing.
    if (rawValue < 0 || rawValue > 5) return std::nullopt;
    return static_cast<Level>(rawValue);
}

std::string& AppLogger::defaultSubsystem() {
    // A function-level static, so loggers made during static initialisation see the value.
    static std::string subsystem = "org.mirelo.aurivox";
    return subsystem;
}

// The default is read here, once, so changing it later does not affect this logger.
AppLogger::AppLogger(std::string_view category) : AppLogger(defaultSubsystem(), category) {}

AppLogger::AppLogger(std::string_view subsystem, std::string_view category)
    : osLogger_(std::string(subsystem), std::string(category)), subsystem_(subsystem), category_(category) {}

void AppLogger::log(Level level, std::string_view message) const {
    const OSLogType type = logType(level);
    if (osLogger_.isEnabled(type)) osLogger_.log(type, message);
    if (mirrorsToStandardError(level)) logToConsoleSynchronously(level, category_, message);
}

void AppLogger::logToConsoleSynchronously(Level level, std::string_view category, std::string_view message) {
    const std::string time = platform::foundation::DateFormatter::format(platform::foundation::Date::now(),
                                                                         "HH:mm:ss.SSS");
    const std::string_view word = levelWord(level);
    std::string line;
    // The fixed brackets, spaces, prefix and line feed take 18 characters, so 20 extra lets the
    // line be built without growing again.
    line.reserve(time.size() + word.size() + category.size() + message.size() + 20);
    line.append("[").append(time).append("] [").append(word).append("] [Aurivox.");
    line.append(category).append("] ").append(message).append("\n");

    if (const int failure = writeFully(STDERR_FILENO, line); failure != 0) {
        // The result is ignored on purpose, since there is no further place to report to.
        writeFully(STDOUT_FILENO,
                   "Failed to write to stderr: " + std::generic_category().message(failure) + "\n");
    }
}

}  // namespace aurivox
