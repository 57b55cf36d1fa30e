/*
 * Stamps each message on the caller's thread and hands the finished line to a serial queue, whose
 * task appends it to the file. The stamp therefore tells when write was called, not when the line
 * reached the disk. flush drains the same queue.
 */
#include "engine/support/LogWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/foundation/Date.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::Iso8601;

LogWriter::LogWriter(std::filesystem::path file) : file_(std::move(file)), queue_("app.mirelo.log") {}

void LogWriter::write(std::string_view message) {
    std::string line;
    try {
        line = Iso8601::format(Date::now());
        // The 3 covers two spaces and the line break: a 20-character stamp and a 5-byte message
        // need 28.
        line.reserve(line.size() + 3 + message.size());
        line += "  ";
        line += message;
        line += '\n';
        queue_.async([this, line = std::move(line)] { append(line); });
    } catch (...) {
        // Out of memory or a thread that cannot take work: the line is lost, the caller goes on.
    }
}

void LogWriter::flush() { queue_.drain(); }

void LogWriter::append(const std::string& line) const {
    if (!platform::foundation::Text::isValidUtf8(line)) return;  // a line that is not UTF-8 is dropped
    // Without O_CREAT this fails while the file does not exist, and the line goes to FileIO::write
    // below.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        const char* cursor = line.data();
        size_t left = line.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, cursor, left);
            // A call may take only part of the line, so the loop resumes at the cursor.
            if (written <= 0) break;
            cursor += written;
            left -= static_cast<size_t>(written);
        }
        ::close(fd);
        return;
    }
    try {
        platform::foundation::FileIO::write(file_, line);
    } catch (...) {
    }
}

std::filesystem::path LogWriter::defaultLocation(const platform::foundation::Environment& env) {
    return platform::foundation::Folders::logs(env) / "Mirelo" / "Mirelo.log";
}

}  // namespace mirelo
