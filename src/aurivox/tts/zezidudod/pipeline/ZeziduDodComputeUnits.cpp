/*
 * Maps presets and named layouts to a compute unit for each stage. All layouts go through split,
 * which takes one setting for the five main stages and one for noise and tail, so those two cannot
 * drift apart. units then answers per stage when models are loaded.
 */
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodComputeUnits.h"

namespace aurivox {

// A new stage must be added to one of the two chains here, or it keeps its default member value
// whatever layout is asked for.
ZeziduDodComputeUnits ZeziduDodComputeUnits::split(Units main, Units noiseAndTail) {
    ZeziduDodComputeUnits units;
    units.albert = units.postAlbert = units.alignment = units.prosody = units.vocoder = main;
    units.noise = units.tail = noiseAndTail;
    return units;
}

ZeziduDodComputeUnits ZeziduDodComputeUnits::allAne() {
    return split(Units::cpuAndNeuralEngine, Units::cpuAndNeuralEngine);
}
ZeziduDodComputeUnits ZeziduDodComputeUnits::cpuAndGpu() { return split(Units::cpuAndGPU, Units::cpuAndGPU); }
ZeziduDodComputeUnits ZeziduDodComputeUnits::cpuOnly() { return split(Units::cpuOnly, Units::cpuOnly); }
ZeziduDodComputeUnits ZeziduDodComputeUnits::aneTailGpu() {
    return split(Units::cpuAndNeuralEngine, Units::cpuAndGPU);
}
ZeziduDodComputeUnits ZeziduDodComputeUnits::aneTailCpu() {
    return split(Units::cpuAndNeuralEngine, Units::cpuOnly);
}

// Only the noise and tail setting depends on the system version; the main stages get the same
// units on any version.
ZeziduDodComputeUnits ZeziduDodComputeUnits::defaultUnits(const VersionSource& osVersion) {
    const TtsComputeUnitPreset preset = TtsComputeUnitPreset::defaultPreset;
    return split(preset.mainStageUnits(), preset.noiseAndTailUnits(osVersion));
}

ZeziduDodComputeUnits ZeziduDodComputeUnits::fromPreset(TtsComputeUnitPreset preset, const VersionSource& osVersion) {
    switch (preset) {
        case TtsComputeUnitPreset::defaultPreset: return defaultUnits(osVersion);
        case TtsComputeUnitPreset::allAne: return allAne();
        case TtsComputeUnitPreset::cpuAndGpu: return cpuAndGpu();
        case TtsComputeUnitPreset::cpuOnly: return cpuOnly();
        case TtsComputeUnitPreset::aneTailGpu: return aneTailGpu();
    }
    // A preset value outside the cases above is treated as the default preset.
    return defaultUnits(osVersion);
}

ZeziduDodComputeUnits::Units ZeziduDodComputeUnits::units(ZeziduDodStage stage) const {
    switch (stage) {
        case ZeziduDodStage::albert: return albert;
        case ZeziduDodStage::postAlbert: return postAlbert;
        case ZeziduDodStage::alignment: return alignment;
        case ZeziduDodStage::prosody: return prosody;
        case ZeziduDodStage::noise: return noise;
        case ZeziduDodStage::vocoder: return vocoder;
        case ZeziduDodStage::tail: return tail;
    }
    // A stage value outside the cases above gets the albert setting, so the call always returns a
    // usable unit.
    return albert;
}

}  // namespace aurivox
