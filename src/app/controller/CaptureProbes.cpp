/*
 * Supplies the machine's own answers for capture probes that were left unset, by wrapping the
 * static queries of the input devices, the call detector and the window titles in lambdas.
 */
#include "app/controller/CaptureProbes.h"

#include "app/capture/AudioInputDevices.h"
#include "app/capture/CallDetector.h"
#include "app/capture/WindowTitleProvider.h"

namespace mirelo {

// Works on a copy, so the original keeps its gaps. An empty std::function tests as false, and
// calling one throws std::bad_function_call; after this each probe can be called without a check.
CaptureProbes CaptureProbes::completed(const platform::foundation::Environment& environment) const {
    CaptureProbes probes = *this;
    if (!probes.isInputMuted) probes.isInputMuted = [](const AudioInputDevice& d) { return AudioInputDevices::isInputMuted(d); };
    if (!probes.describeSignalPath)
        probes.describeSignalPath = [](const AudioInputDevice& d) { return AudioInputDevices::describeSignalPath(d); };
    if (!probes.liveAggregate)
        probes.liveAggregate = [](const AudioInputDevice& d) { return AudioInputDevices::liveAggregate(d); };
    if (!probes.looksVoiceProcessed)
        probes.looksVoiceProcessed = [](const AudioInputDevice& d) { return AudioInputDevices::looksVoiceProcessed(d); };
    // The one default that captures anything: the environment is held by reference and read at
    // each call, not copied here.
    if (!probes.resolve)
        probes.resolve = [&environment](const std::vector<std::string>& favorites, const std::optional<std::string>& override,
                                        const std::vector<std::string>& callDeviceUIDs, const std::set<std::string>& excluding) {
            return AudioInputDevices::resolve(favorites, override, callDeviceUIDs, excluding, environment);
        };
    if (!probes.meetingAppDeviceUIDs) probes.meetingAppDeviceUIDs = [] { return CallDetector::meetingAppDeviceUIDs(); };
    if (!probes.meetingAppUsingInput) probes.meetingAppUsingInput = [] { return CallDetector::meetingAppUsingInput(); };
    if (!probes.meetingWindowTitles) probes.meetingWindowTitles = [] { return WindowTitleProvider::meetingWindowTitles(); };
    return probes;
}

}  // namespace mirelo
