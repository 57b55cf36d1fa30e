#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"
#include "platform/foundation/SerialQueue.h"

namespace mirelo {

// Appends stamped lines to one plain-text file from a serial queue of its own. The caller's
// thread only takes the time stamp and queues the line; all file work happens on the queue,
// one line at a time, opening and closing the file for every line so an outside reader sees
// each line at once. Every failure is silent: a line that cannot be written is lost.
class LogWriter {
public:
    explicit LogWriter(std::filesystem::path file);

    // Queues "<UTC time stamp>  <message>\n"; never blocks on the file, never throws.
    void write(std::string_view message);
    // Waits until every line queued so far has been written (or dropped).
    void flush();

    const std::filesystem::path& file() const { return file_; }

    // The log's place: Mirelo/Mirelo.log in the Logs folder ($XDG_STATE_HOME).
    static std::filesystem::path defaultLocation(const platform::foundation::Environment& env);

private:
    void append(const std::string& line) const;

    std::filesystem::path file_;
    platform::foundation::SerialQueue queue_;
};

}  // namespace mirelo
