#pragma once

#include <filesystem>
#include <string_view>

namespace mirelo {

// The app's one plain-text log, Mirelo.log in the Logs folder ($XDG_STATE_HOME/Mirelo).
// One line per message: "2026-03-05T14:07:09Z  <message>". By convention a message begins
// with its area and ": " ("pipeline: ...", "mixer: ..."). Callable from any thread; returns
// as soon as the line is queued and never reports a failure.
class Log {
public:
    static void write(std::string_view message);

    // The log file. The first use creates its folder (a failure is ignored).
    static const std::filesystem::path& fileURL();

    // Waits until every line queued so far is in the file (for a quitting process).
    static void flush();
};

}  // namespace mirelo
