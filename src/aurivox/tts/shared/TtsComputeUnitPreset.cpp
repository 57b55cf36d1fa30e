/*
 * Maps a compute-unit preset to and from its two text forms, and turns it into the Core ML setting
 * a synthesis stage loads with. Command-line text is lower-cased and looked up in one table of
 * spellings, while raw values are compared through the same switch that prints them. The per-stage
 * methods first rely on uniformUnits() and choose for themselves where it has no value. Apart from
 * the operating system version, which comes from a source passed in, results depend on the preset
 * alone.
 */
#include "aurivox/tts/shared/TtsComputeUnitPreset.h"

#include "platform/foundation/Text.h"

namespace aurivox {

using platform::coreml::MLComputeUnits;

namespace {

// Several spellings may share a preset. The text must be lower case, because the input is
// lower-cased before the comparison and an entry with a capital could not match.
struct Spelling {
    std::string_view text;
    TtsComputeUnitPreset::Case preset;
};

// The command-line values first, then the other accepted spellings, all lower case.
constexpr std::array<Spelling, 13> cliSpellings{{
    {"default", TtsComputeUnitPreset::defaultPreset},
    {"all-ane", TtsComputeUnitPreset::allAne},
    {"ane", TtsComputeUnitPreset::allAne},
    {"neural-engine", TtsComputeUnitPreset::allAne},
    {"cpu-and-gpu", TtsComputeUnitPreset::cpuAndGpu},
    {"cpuandgpu", TtsComputeUnitPreset::cpuAndGpu},
    {"gpu", TtsComputeUnitPreset::cpuAndGpu},
    {"cpu-only", TtsComputeUnitPreset::cpuOnly},
    {"cpu", TtsComputeUnitPreset::cpuOnly},
    {"cpuonly", TtsComputeUnitPreset::cpuOnly},
    {"ane-tail-gpu", TtsComputeUnitPreset::aneTailGpu},
    {"anetailgpu", TtsComputeUnitPreset::aneTailGpu},
    {"m5", TtsComputeUnitPreset::aneTailGpu},
}};

// The major version from which the noise and tail stages run on the CPU alone.
constexpr int cpuOnlyTailFromMajorVersion = 27;

}  // namespace

const std::array<TtsComputeUnitPreset, 5>& TtsComputeUnitPreset::allCases() {
    static const std::array<TtsComputeUnitPreset, 5> cases{defaultPreset, allAne, cpuAndGpu, cpuOnly, aneTailGpu};
    return cases;
}

std::string_view TtsComputeUnitPreset::rawValue() const {
    switch (value_) {
        case defaultPreset: return "default";
        case allAne: return "allAne";
        case cpuAndGpu: return "cpuAndGpu";
        case cpuOnly: return "cpuOnly";
        case aneTailGpu: return "aneTailGpu";
    }
    // Reached when value_ holds none of the five cases, which the enum's fixed 8-bit underlying
    // type permits.
    return "default";
}

std::string_view TtsComputeUnitPreset::cliValue() const {
    switch (value_) {
        case defaultPreset: return "default";
        case allAne: return "all-ane";
        case cpuAndGpu: return "cpu-and-gpu";
        case cpuOnly: return "cpu-only";
        case aneTailGpu: return "ane-tail-gpu";
    }
    return "default";
}

std::optional<TtsComputeUnitPreset> TtsComputeUnitPreset::fromRawValue(std::string_view rawValue) {
    for (const auto preset : allCases()) {
        if (preset.rawValue() == rawValue) return preset;
    }
    return std::nullopt;
}

std::optional<TtsComputeUnitPreset> TtsComputeUnitPreset::fromCliValue(std::string_view text) {
    const std::string lowered = platform::foundation::Text::lowercased(text);
    for (const auto& spelling : cliSpellings) {
        if (spelling.text == lowered) return TtsComputeUnitPreset(spelling.preset);
    }
    return std::nullopt;
}

std::optional<MLComputeUnits> TtsComputeUnitPreset::uniformUnits() const {
    switch (value_) {
        case allAne: return MLComputeUnits::cpuAndNeuralEngine;
        case cpuAndGpu: return MLComputeUnits::cpuAndGPU;
        case cpuOnly: return MLComputeUnits::cpuOnly;
        case defaultPreset:
        case aneTailGpu: return std::nullopt;
    }
    return std::nullopt;
}

MLComputeUnits TtsComputeUnitPreset::mainStageUnits() const {
    // The two presets without a uniform setting both land on the Neural Engine here, so they
    // differ from allAne just in the noise and tail stages.
    return uniformUnits().value_or(MLComputeUnits::cpuAndNeuralEngine);
}

MLComputeUnits TtsComputeUnitPreset::noiseAndTailUnits(
    const platform::foundation::OperatingSystemVersion::Source& osVersion) const {
    switch (value_) {
        case defaultPreset: {
            // An empty source is not called and counts as an unknown version.
            const auto version = osVersion ? osVersion() : std::nullopt;
            // An unknown version makes this false, which selects the CPU. Major version 26 gives
            // true, 27 gives false.
            const bool before27 = version && version->majorVersion < cpuOnlyTailFromMajorVersion;
            return before27 ? MLComputeUnits::cpuAndGPU : MLComputeUnits::cpuOnly;
        }
        case aneTailGpu: return MLComputeUnits::cpuAndGPU;
        case allAne:
        case cpuAndGpu:
        case cpuOnly: break;
    }
    // The dereference relies on uniformUnits() having a value for the three cases that break out
    // above. A new preset without a uniform setting needs its own return in the switch.
    return *uniformUnits();
}

}  // namespace aurivox
