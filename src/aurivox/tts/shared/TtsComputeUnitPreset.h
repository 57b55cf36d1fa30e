#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/coreml/MLComputeUnits.h"
#include "platform/foundation/OperatingSystemVersion.h"

namespace aurivox {

// A named placement of a synthesis engine's models on the machine's compute units, as a user
// types it on the command line ("all-ane", "m5", ...). A value wraps one of the five cases and
// converts to it, so it can be switched over and compared. Pure; any thread.
class TtsComputeUnitPreset {
public:
    enum Case : std::uint8_t {
        defaultPreset,  // raw and command-line value "default"
        allAne,
        cpuAndGpu,
        cpuOnly,
        aneTailGpu,
    };

    constexpr TtsComputeUnitPreset(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // The five cases in the order above.
    static const std::array<TtsComputeUnitPreset, 5>& allCases();

    // "default", "allAne", "cpuAndGpu", "cpuOnly", "aneTailGpu".
    std::string_view rawValue() const;
    // "default", "all-ane", "cpu-and-gpu", "cpu-only", "ane-tail-gpu".
    std::string_view cliValue() const;

    // Exact, case-sensitive match of a raw value.
    static std::optional<TtsComputeUnitPreset> fromRawValue(std::string_view rawValue);
    // The lower-cased text matched exactly (no trimming) against the command-line values and
    // the other spellings users type ("ane", "neural-engine", "gpu", "cpu", "m5", ...). An
    // unknown spelling gives no value; the caller decides what that means.
    static std::optional<TtsComputeUnitPreset> fromCliValue(std::string_view text);

    // The one setting applied to every model; no value for the presets that place models by
    // role (defaultPreset and aneTailGpu).
    std::optional<platform::coreml::MLComputeUnits> uniformUnits() const;

    // Where the Kokoro stages go: albert, postAlbert, alignment, prosody and vocoder take
    // mainStageUnits(); the noise and tail stages take noiseAndTailUnits(), which for
    // defaultPreset depends on the operating system's major version (CPU and GPU below 27, CPU
    // only from 27 on, and when no version is known, as on Linux).
    platform::coreml::MLComputeUnits mainStageUnits() const;
    platform::coreml::MLComputeUnits noiseAndTailUnits(
        const platform::foundation::OperatingSystemVersion::Source& osVersion =
            platform::foundation::OperatingSystemVersion::current) const;

private:
    Case value_;
};

}  // namespace aurivox
