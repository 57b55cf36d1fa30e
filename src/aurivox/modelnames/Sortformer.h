#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "aurivox/modelnames/SortformerModelPrecision.h"
#include "aurivox/modelnames/SortformerVariant.h"

namespace aurivox {
struct SortformerConfig;
}

// File names of the streaming Sortformer diarizer (repository sortformer): one bundle per
// variant and precision, "v3/<precision>/<variant name>.mlmodelc", and an offline model.
namespace aurivox::ModelNames::Sortformer {

inline constexpr std::string_view modelsSubdirectory = "v3/fp16";
inline constexpr Variant defaultVariant = Variant::fastV2_1;
inline constexpr std::string_view defaultBundle = "v3/fp16/Sortformer_v2.1.mlmodelc";
inline constexpr std::string_view offlineModelName = "SortformerOffline_v2.1";

// The variant's fp16 bundle.
std::string bundle(Variant variant);
std::string bundle(Variant variant, ModelPrecision precision);
// The bundle of the configuration's variant at its precision; none without a variant.
std::optional<std::string> bundle(const SortformerConfig& config);
// "<precision subdirectory>/SortformerOffline_v2.1.mlmodelc"
std::string offlineBundle(ModelPrecision precision);

// The seven fp16 variant bundles; neither the offline model nor the palettized bundles.
std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::Sortformer
