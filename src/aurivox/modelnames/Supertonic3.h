#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// File names of the Supertonic 3 engine (repository supertonic3). Besides the default vector
// estimator the repository holds variants under "VectorEstimatorVariants/": one per weight
// precision for dynamic lengths ("VectorEstimator_int6") and one per precision and fixed
// length bucket for the Neural Engine ("VectorEstimator_L256_int8").
namespace aurivox::ModelNames::Supertonic3 {

inline constexpr std::string_view textEncoder = "TextEncoder";
inline constexpr std::string_view textEncoderFile = "TextEncoder.mlmodelc";
inline constexpr std::string_view durationPredictor = "DurationPredictor";
inline constexpr std::string_view durationPredictorFile = "DurationPredictor.mlmodelc";
inline constexpr std::string_view vectorEstimator = "VectorEstimator";
inline constexpr std::string_view vocoder = "Vocoder";
inline constexpr std::string_view vocoderFile = "Vocoder.mlmodelc";
inline constexpr std::string_view configFile = "tts.json";
inline constexpr std::string_view unicodeIndexerFile = "unicode_indexer.json";
inline constexpr std::string_view variantsSubdir = "VectorEstimatorVariants";
inline constexpr std::array<int, 3> aneBuckets{128, 256, 512};

// "VectorEstimator.mlmodelc". A function rather than a constant only because the variant
// overload below shares its name.
std::string_view vectorEstimatorFile();

// The four models.
std::set<std::string> requiredModels();
// requiredModels with the configuration and the Unicode indexer (six names).
std::set<std::string> requiredFiles();
// The text encoder, duration predictor and vocoder, shared by every estimator variant.
std::set<std::string> sharedModelFiles();
// The configuration and the Unicode indexer.
std::set<std::string> companionFiles();

// "VectorEstimator", then "_L" and the bucket when one is given, then "_" and the suffix
// when one is given.
std::string vectorEstimatorName(std::optional<std::string_view> precisionSuffix, std::optional<int> bucket);
// The name with ".mlmodelc", under "VectorEstimatorVariants/" when a suffix or a bucket is
// given; with neither the top-level "VectorEstimator.mlmodelc".
std::string vectorEstimatorFile(std::optional<std::string_view> precisionSuffix, std::optional<int> bucket);
// The shared and companion files with the estimator of the variant: "dyn-<q>" the dynamic
// estimator of suffix q, "ane-<q>" the three bucket estimators of suffix q, anything else
// (or none) the default estimator.
std::set<std::string> requiredFiles(std::optional<std::string_view> veVariant);

}  // namespace aurivox::ModelNames::Supertonic3
