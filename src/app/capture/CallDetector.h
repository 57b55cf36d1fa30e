#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/capture/Executor.h"
#include "app/capture/RepeatingTimer.h"
#include "platform/coreaudio/PulseSource.h"
#include "platform/coreaudio/PulseSourceOutput.h"

namespace mirelo {

// Tells its owner when a call starts and ends: a call is a meeting application recording
// from a source (an uncorked source-output whose binary maps to a row of the meeting table).
//
// Everything but the static queries runs on the owner's thread: start() and stop() are
// called there, and every poll is posted there through the executor, so the callbacks run
// there too. The timer's ticks only post; a tick that arrives after the detector is gone
// does nothing.
class CallDetector {
public:
    // Answers which meeting app records input right now (meetingAppUsingInput when empty).
    using Probe = std::function<std::optional<std::string>()>;

    std::function<void(const std::string& appName)> onCallStarted;
    std::function<void()> onCallEnded;

    CallDetector(std::chrono::duration<double> interval, Executor executor, RepeatingTimerSource timers,
                 Probe probe = {});
    ~CallDetector();
    CallDetector(const CallDetector&) = delete;
    CallDetector& operator=(const CallDetector&) = delete;

    // Polls every interval, and once at once; a second start replaces the timer.
    void start();
    // Ends the polling only: inCall and the empty-poll streak stay as they are.
    void stop();

    bool inCall() const { return inCall_; }
    bool isPolling() const { return timer_ != nullptr; }
    std::chrono::duration<double> interval() const { return interval_; }

    // The display name of a meeting app recording input now; the first in source-output
    // order wins. None when none does or no server answers.
    static std::optional<std::string> meetingAppUsingInput();
    // The uids of the sources that recording meeting apps use, first seen first, once each.
    static std::vector<std::string> meetingAppDeviceUIDs();

    // The same answers from given server state.
    static std::optional<std::string> meetingAppUsingInput(const std::vector<platform::coreaudio::PulseSourceOutput>& outputs);
    static std::vector<std::string> meetingAppDeviceUIDs(const std::vector<platform::coreaudio::PulseSourceOutput>& outputs,
                                                         const std::vector<platform::coreaudio::PulseSource>& sources);

private:
    void evaluate();

    std::chrono::duration<double> interval_;
    Executor executor_;
    RepeatingTimerSource timers_;
    Probe probe_;
    std::unique_ptr<RepeatingTimer> timer_;
    bool inCall_ = false;
    int offStreak_ = 0;
    // Ticks and posted polls hold this weakly, so they do nothing once the detector is gone.
    std::shared_ptr<CallDetector*> alive_;
};

}  // namespace mirelo
