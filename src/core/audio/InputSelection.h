#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/AudioInputCandidate.h"

namespace mirelo {

// Which microphone to record from, and the small device heuristics around that choice.
// Pure functions over plain values: nothing here talks to the audio system. UIDs compare
// as case-sensitive text. Any thread may call.
class InputSelection {
public:
    // An aggregate device and the devices it combines.
    struct AggregateFacts {
        std::string uid;
        std::vector<std::string> subDeviceUIDs;

        bool operator==(const AggregateFacts&) const = default;
    };

    enum class Transport { builtIn, usb, bluetooth, other };

    // The highest nominal rate (Hz) at which a built-in or USB input is taken to be running
    // through the system's voice processing.
    static constexpr double voiceProcessingSampleRate = 24000;

    // The input to record from. Leaves out the `excluding` devices, then prefers in turn:
    // the override, the first available device of the call, a connected favourite (one
    // without a built-in name before a built-in one), a system default without a built-in
    // name, any device without a built-in name, then the system default, then the first
    // device. No value when nothing is available.
    static std::optional<AudioInputCandidate> resolve(const std::vector<AudioInputCandidate>& devices,
                                                      const std::vector<std::string>& favorites,
                                                      const std::optional<std::string>& override,
                                                      const std::vector<std::string>& callDeviceUIDs,
                                                      const std::set<std::string>& excluding);

    // True when the lower-cased name contains "macbook", "built-in" or "built in".
    static bool isBuiltInName(std::string_view name);

    // The first aggregate (other than the dead device itself) that contains the dead device.
    static std::optional<std::string> aggregateOwning(std::string_view deadUID,
                                                      const std::vector<AggregateFacts>& aggregates);

    // A built-in or USB input at a nominal rate above 0 and at most 24000 Hz.
    static bool looksVoiceProcessed(Transport transport, double sampleRate);

    // A readable name worked out from the UID alone, for favourites that are not connected.
    static std::optional<std::string> rememberedName(std::string_view uid);
};

}  // namespace mirelo
