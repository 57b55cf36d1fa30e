#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace platform::foundation {
class ChildProcess;
}

namespace mirelo::testing {

class PulseDaemon;

// Listens to a private daemon's source with parec, by default the speakers' monitor (what the
// default output plays), as mono 32-bit float at `rate`, from construction (once the daemon
// lists the stream) until stop().
class MonitorRecording {
public:
    explicit MonitorRecording(const PulseDaemon& daemon, const std::string& source = "speakers.monitor",
                              int rate = 16000);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    // Ends the recording and returns what was heard.
    std::vector<float> stop();
    int rate() const { return rate_; }

    // Seconds from the first to the last sample louder than `threshold` (0 when none is).
    static double loudSpan(const std::vector<float>& samples, int rate, float threshold = 0.05f);

private:
    TempDir dir_;
    int rate_;
    std::shared_ptr<platform::foundation::ChildProcess> parec_;
};

}  // namespace mirelo::testing
