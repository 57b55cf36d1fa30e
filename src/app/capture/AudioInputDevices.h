#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/capture/AudioInputDevice.h"
#include "core/audio/InputSelection.h"
#include "platform/coreaudio/PulseSource.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// The program's only view of the machine's audio inputs: the audio server's sources.
// Monitors (which carry a sink's output) and the program's own system-audio devices are never
// listed. Stateless: every call asks the server afresh and never throws; an unreachable
// server lists nothing, and reads that fail count as absent, 0 or `other`. Any thread.
//
// MIRELO_FAKE_INPUTS (read through `environment`), when set and not empty, replaces the
// listing: "uid=Name" pieces separated by ",", each split at its first "=" only; pieces
// without exactly two non-empty parts are ignored, and the result stands even when empty.
class AudioInputDevices {
public:
    // The uid prefix of the program's own system-audio devices.
    static constexpr std::string_view systemAudioUIDPrefix = "org.mirelo.systemaudio.";
    // Names of the aggregates the system makes for its default device, never offered.
    static constexpr std::string_view defaultDeviceAggregatePrefix = "CADefaultDeviceAggregate";

    using Env = platform::foundation::Environment;

    static std::vector<AudioInputDevice> all(const Env& environment = Env::process());
    // all() without the system's default-device aggregates.
    static std::vector<AudioInputDevice> selectable(const Env& environment = Env::process());
    // The server's default source; none when there is none or no server.
    static std::optional<std::uint32_t> defaultInput();
    // The device to record from, chosen by InputSelection among selectable().
    static std::optional<AudioInputDevice> resolve(const std::vector<std::string>& favorites,
                                                   const std::optional<std::string>& override,
                                                   const std::vector<std::string>& callDeviceUIDs,
                                                   const std::set<std::string>& excluding,
                                                   const Env& environment = Env::process());

    static InputSelection::Transport transport(std::uint32_t deviceID);
    // From the source's "device.bus" and "device.form_factor".
    static InputSelection::Transport transport(const platform::coreaudio::PulseSource& source);
    static std::string_view transportName(InputSelection::Transport transport);
    // The source's own rate in Hz; 0 when it cannot be read.
    static double nominalSampleRate(const AudioInputDevice& device);
    // "transport=<case> rate=<nominal>Hz".
    static std::string describeSignalPath(const AudioInputDevice& device);
    // Whether the source is muted; none when it cannot be read.
    static std::optional<bool> isInputMuted(const AudioInputDevice& device);
    static bool looksVoiceProcessed(const AudioInputDevice& device);
    // The audio server has no aggregate inputs: always none, after the "deadmic: no aggregate
    // owns" log line.
    static std::optional<AudioInputDevice> liveAggregate(const AudioInputDevice& owning);

    // The staged list of MIRELO_FAKE_INPUTS; none when it is unset or empty.
    static std::optional<std::vector<AudioInputDevice>> staged(const Env& environment);
    // The listing rules applied to sources (for the server's list and for tests).
    static std::vector<AudioInputDevice> inputs(const std::vector<platform::coreaudio::PulseSource>& sources);
};

}  // namespace mirelo
