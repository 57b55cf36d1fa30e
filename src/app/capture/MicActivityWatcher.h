#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/capture/OwnProcesses.h"
#include "core/sessions/MicrophoneHolders.h"
#include "platform/coreaudio/PulseSourceOutput.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Timer.h"

namespace platform::coreaudio {
class PulseConnection;
}

namespace mirelo {

// Tells its owner when the default input starts or stops being recorded by another program
// (streams of this program's own processes do not count: this one, another instance and the
// self-check, but not the programs they open for the user), following the default input when it
// changes.
// A change is reported only after it has stood for `debounce`.
//
// Everything runs on the serial queue "org.mirelo.micwatch": the server's change
// notifications, the debounce and both callbacks (never on the owner's thread). start() and
// stop() only post onto it. One server subscription serves the watcher however often it is
// started, so notifications never pile up.
class MicActivityWatcher {
public:
    static constexpr const char* queueLabel = "org.mirelo.micwatch";

    // Set once, before start().
    std::function<void()> onActivation;
    std::function<void()> onDeactivation;

    explicit MicActivityWatcher(std::chrono::duration<double> debounce,
                                OwnProcesses own = OwnProcesses::ofThisProgram());
    ~MicActivityWatcher();
    MicActivityWatcher(const MicActivityWatcher&) = delete;
    MicActivityWatcher& operator=(const MicActivityWatcher&) = delete;

    // Connects and subscribes (once), then moves to the default input. A server that cannot
    // be reached leaves the watcher idle; a later start() tries again.
    void start();
    // Drops a change waiting out its debounce; the subscription, the watched device and the
    // last reported state stay.
    void stop();

    // For tests and diagnostics: waits until everything posted so far has run.
    void drain() { queue_.drain(); }
    // Read on the queue: the source being watched (0 before the first), the last report.
    std::uint32_t watchedDevice();
    bool isActive();

    // Whether another program records from the default input now, asked of the audio server
    // at once (the watcher itself tells only of changes); none when the server cannot tell.
    // Blocks; any thread.
    std::optional<bool> heldElsewhere() const;
    // Who records from the microphone now: the meeting apps recording from any input, and the
    // other programs (by binary name) recording from the default input; none when the server
    // cannot be asked. Blocks; any thread.
    std::optional<MicrophoneHolders> holders() const;

    // Whether a source counts as running: an uncorked stream on it held by a process that is
    // not one of ours (a stream that names no process counts).
    static bool runningSomewhere(std::uint32_t device, const std::vector<platform::coreaudio::PulseSourceOutput>& outputs,
                                 const std::function<bool(int)>& isOwnProcess);

private:
    void installListeners();
    void retargetToDefaultInput();
    void evaluate(bool running);
    bool readRunning();

    std::chrono::duration<double> debounce_;
    OwnProcesses own_;
    // State owned by the queue.
    std::unique_ptr<platform::coreaudio::PulseConnection> connection_;
    std::optional<std::uint32_t> watchedDevice_;  // none until the first retarget
    bool isActive_ = false;
    std::uint64_t pendingGeneration_ = 0;  // the change waiting to fire; 0 when none
    std::uint64_t nextGeneration_ = 0;
    std::unique_ptr<platform::foundation::Timer> pendingTimer_;
    std::shared_ptr<MicActivityWatcher*> alive_;
    platform::foundation::SerialQueue queue_;  // last: it goes first, after the work it runs
};

}  // namespace mirelo
