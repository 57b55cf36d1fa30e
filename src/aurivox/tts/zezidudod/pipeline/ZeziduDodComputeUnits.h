#pragma once

#include "aurivox/tts/shared/TtsComputeUnitPreset.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodStage.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/foundation/OperatingSystemVersion.h"

namespace aurivox {

// Where each Kokoro stage runs. The noise and tail stages always share one setting.
struct ZeziduDodComputeUnits {
    using Units = platform::coreml::MLComputeUnits;
    using VersionSource = platform::foundation::OperatingSystemVersion::Source;

    Units albert = Units::cpuAndNeuralEngine;
    Units postAlbert = Units::cpuAndNeuralEngine;
    Units alignment = Units::cpuAndNeuralEngine;
    Units prosody = Units::cpuAndNeuralEngine;
    Units noise = Units::cpuAndGPU;
    Units vocoder = Units::cpuAndNeuralEngine;
    Units tail = Units::cpuAndGPU;

    static ZeziduDodComputeUnits allAne();
    static ZeziduDodComputeUnits cpuAndGpu();
    static ZeziduDodComputeUnits cpuOnly();
    static ZeziduDodComputeUnits aneTailGpu();
    static ZeziduDodComputeUnits aneTailCpu();
    // The Neural Engine for the main stages; noise and tail on CPU and GPU below major version
    // 27, on the CPU alone from 27 on (and when no version is known). Asked afresh each call.
    static ZeziduDodComputeUnits defaultUnits(
        const VersionSource& osVersion = platform::foundation::OperatingSystemVersion::current);
    static ZeziduDodComputeUnits fromPreset(
        TtsComputeUnitPreset preset,
        const VersionSource& osVersion = platform::foundation::OperatingSystemVersion::current);

    Units units(ZeziduDodStage stage) const;

    bool operator==(const ZeziduDodComputeUnits&) const = default;

private:
    static ZeziduDodComputeUnits split(Units main, Units noiseAndTail);
};

}  // namespace aurivox
