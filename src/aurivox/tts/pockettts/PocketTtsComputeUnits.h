#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "aurivox/tts/pockettts/PocketTtsModelPlacement.h"
#include "platform/coreml/MLComputeUnits.h"

namespace aurivox {

// Where each of the engine's models runs. A missing choice leaves it to the engine, which
// resolves it per placement when the models load.
struct PocketTtsComputeUnits {
    using Units = platform::coreml::MLComputeUnits;

    // The units one load uses (the Mimi encoder is resolved by the model store on its own).
    struct Resolved {
        Units conditioner;
        Units flowLM;
        Units flowDecoder;
        Units mimiDecoder;

        bool operator==(const Resolved&) const = default;
    };

    std::optional<Units> conditioner;
    std::optional<Units> flowLM;
    std::optional<Units> flowDecoder;
    std::optional<Units> mimiDecoder;
    std::optional<Units> mimiEncoder;

    // Every choice left to the engine.
    static PocketTtsComputeUnits defaultUnits();
    // CPU and GPU everywhere but the Mimi decoder, which runs on the CPU alone.
    static PocketTtsComputeUnits avoidNeuralEngine();
    static PocketTtsComputeUnits uniform(Units units);

    // Missing choices become all units, except the flow-LM on the Neural Engine placement (CPU
    // and Neural Engine) and the Mimi decoder (CPU only).
    Resolved resolved(PocketTtsModelPlacement placement) const;

    bool operator==(const PocketTtsComputeUnits&) const = default;
};

// The units' name in log lines: "cpuOnly", "cpuAndGPU", "all", "cpuAndNeuralEngine", or
// "unknown(<raw value>)" for a value outside those four.
std::string pocketTtsLabel(platform::coreml::MLComputeUnits units);

}  // namespace aurivox

// Field by field, as equality compares them.
template <>
struct std::hash<aurivox::PocketTtsComputeUnits> {
    std::size_t operator()(const aurivox::PocketTtsComputeUnits& units) const noexcept {
        const std::hash<std::optional<aurivox::PocketTtsComputeUnits::Units>> field;
        std::size_t h = field(units.conditioner);
        for (const auto* choice : {&units.flowLM, &units.flowDecoder, &units.mimiDecoder, &units.mimiEncoder})
            h = h * 31 + field(*choice);
        return h;
    }
};
