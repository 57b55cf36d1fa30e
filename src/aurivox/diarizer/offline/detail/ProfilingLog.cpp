/*
 * Builds the whole line and writes it unbuffered to the standard error descriptor.
 */
#include "aurivox/diarizer/offline/detail/ProfilingLog.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace aurivox::detail {

void emitProfileLog(const AppLogger& profilingLogger, std::string_view message) {
    std::string line = "[Profiling] ";
    line.append(message);
    line.push_back('\n');
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        // write may take only part of the line, so pointer and count advance by what it took; an
        // interrupted call repeats with both unchanged.
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            profilingLogger.warning(std::string("Failed to write profiling log: ") + std::strerror(errno));
            return;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace aurivox::detail
