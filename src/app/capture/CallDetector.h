#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Executor.h"
#include "platform/foundation/RepeatingTimerSource.h"
#include "platform/coreaudio/PulseSource.h"
#include "platform/coreaudio/PulseSourceOutput.h"

namespace mirelo {

// Tells its owner when a call starts and ends: a call is a meeting application recording
// from a source (an uncorked source-output whose binary maps to a row of the meeting table).
// A call is one app's: it goes on while that app records, whoever else does too, and when
// another meeting app holds the microphone in its place, that is the next call (its end and
// the next one's start are reported at the same poll). One poll without any meeting app may
// be a glitch; the second in a row ends the call.
//
// Everything but the static queries runs on the owner's thread: start() and stop() are
// called there, and every poll is posted there through the executor, so the callbacks run
// there too. The timer's ticks only post; a tick that arrives after the detector is gone
// does nothing.
class CallDetector {
public:
    // Answers which meeting apps record input right now (meetingAppsUsingInput when empty):
    // their display names, first seen first, once each; none when the audio server could not
    // be asked.
    using Probe = std::function<std::optional<std::vector<std::string>>()>;

    // What a check of a call that began before this process finds.
    enum class Resumed {
        unknown,  // the audio server did not answer: nothing can be told
        goesOn,   // its app still records input
        ended,    // its app no longer does
    };

    std::function<void(const std::string& appName)> onCallStarted;
    std::function<void()> onCallEnded;

    // `timers` must outlive the detector.
    CallDetector(std::chrono::duration<double> interval, platform::foundation::Executor executor,
                 platform::foundation::RepeatingTimerSource& timers, Probe probe = {});
    ~CallDetector();
    CallDetector(const CallDetector&) = delete;
    CallDetector& operator=(const CallDetector&) = delete;

    // Polls every interval, and once at once; a second start replaces the timer.
    void start();
    // Ends the polling only: inCall and the empty-poll streak stay as they are.
    void stop();

    // A call recorded before this process began (the app's display name; none: of whichever
    // meeting app): asks now, through the probe, whether its app still records input. When it
    // does, that is the call in progress (no start is reported for it, its end will be); else
    // nothing changes, so a meeting app holding the microphone is reported as a call of its own
    // at the next poll.
    Resumed resume(const std::optional<std::string>& app);
    // Takes `app`'s call, which began before this process and still goes on (as the caller
    // found out), for the call in progress: no start is reported for it, its end will be.
    void takeUp(const std::string& app);

    bool inCall() const { return inCall_; }
    // The app of the call in progress, as reported (or taken up by resume); none between calls.
    const std::optional<std::string>& callApp() const { return callApp_; }
    bool isPolling() const { return timer_ != nullptr; }
    std::chrono::duration<double> interval() const { return interval_; }

    // The display name of a meeting app recording input now; the first in source-output
    // order wins. None when none does or no server answers.
    static std::optional<std::string> meetingAppUsingInput();
    // Every meeting app recording input now, first seen first, once each; none when no server
    // answers (an empty list: the server answered and no meeting app records).
    static std::optional<std::vector<std::string>> meetingAppsUsingInput();
    // The uids of the sources that recording meeting apps use, first seen first, once each.
    static std::vector<std::string> meetingAppDeviceUIDs();

    // The same answers from given server state.
    static std::optional<std::string> meetingAppUsingInput(const std::vector<platform::coreaudio::PulseSourceOutput>& outputs);
    static std::vector<std::string> meetingAppsUsingInput(const std::vector<platform::coreaudio::PulseSourceOutput>& outputs);
    static std::vector<std::string> meetingAppDeviceUIDs(const std::vector<platform::coreaudio::PulseSourceOutput>& outputs,
                                                         const std::vector<platform::coreaudio::PulseSource>& sources);

private:
    void evaluate();
    void begin(const std::string& app);
    void end();

    std::chrono::duration<double> interval_;
    platform::foundation::Executor executor_;
    platform::foundation::RepeatingTimerSource& timers_;
    Probe probe_;
    std::unique_ptr<platform::foundation::RepeatingTimerSource::Timer> timer_;
    bool inCall_ = false;
    std::optional<std::string> callApp_;
    int offStreak_ = 0;
    // Ticks and posted polls hold this weakly, so they do nothing once the detector is gone.
    std::shared_ptr<CallDetector*> alive_;
};

}  // namespace mirelo
