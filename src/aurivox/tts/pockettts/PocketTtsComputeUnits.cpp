/*
 * Provides presets of per-model compute units and resolves them to concrete values: resolved()
 * keeps a unit that is set and fills an empty one with that model's default.
 */
#include "aurivox/tts/pockettts/PocketTtsComputeUnits.h"

namespace aurivox {

PocketTtsComputeUnits PocketTtsComputeUnits::defaultUnits() { return {}; }

PocketTtsComputeUnits PocketTtsComputeUnits::avoidNeuralEngine() {
    return {Units::cpuAndGPU, Units::cpuAndGPU, Units::cpuAndGPU, Units::cpuOnly, Units::cpuAndGPU};
}

PocketTtsComputeUnits PocketTtsComputeUnits::uniform(Units units) { return {units, units, units, units, units}; }

PocketTtsComputeUnits::Resolved PocketTtsComputeUnits::resolved(PocketTtsModelPlacement placement) const {
    return {
        conditioner.value_or(Units::all),
        flowLM.value_or(placement == PocketTtsModelPlacement::ane ? Units::cpuAndNeuralEngine : Units::all),
        flowDecoder.value_or(Units::all),
        mimiDecoder.value_or(Units::cpuOnly),
    };
}

std::string pocketTtsLabel(platform::coreml::MLComputeUnits units) {
    using Units = platform::coreml::MLComputeUnits;
    // Without a default branch, a value outside the four cases falls through to the text below, so
    // 42 becomes "unknown(42)".
    switch (units) {
        case Units::cpuOnly:
        case Units::cpuAndGPU:
        case Units::all:
        case Units::cpuAndNeuralEngine:
            return platform::coreml::toString(units);
    }
    std::string label = "unknown(";
    label += std::to_string(static_cast<int>(units));
    label += ')';
    return label;
}

}  // namespace aurivox
