/*
 * Composes the engine's file sets from three shared models, two companion files and a choice of
 * vector estimator. Estimator names pass through vectorEstimatorName and then underVariants, which
 * adds folder and extension; the default estimator bypasses both and stays at the top level. Sets
 * without parameters are cached and returned by value.
 */
#include "aurivox/modelnames/Supertonic3.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::Supertonic3 {
namespace {

constexpr std::string_view defaultVectorEstimatorFile = "VectorEstimator.mlmodelc";
constexpr std::string_view compiledExtension = ".mlmodelc";

std::string underVariants(std::string_view name) {
    return std::string(variantsSubdir) + "/" + std::string(name) + std::string(compiledExtension);
}

}  // namespace

std::string_view vectorEstimatorFile() { return defaultVectorEstimatorFile; }

std::set<std::string> requiredModels() {
    static const auto names =
        detail::fileSet({textEncoderFile, durationPredictorFile, defaultVectorEstimatorFile, vocoderFile});
    return names;
}

std::set<std::string> requiredFiles() {
    static const auto names = [] {
        // A copy of the cached set, so the merge leaves requiredModels unchanged.
        auto out = requiredModels();
        out.merge(companionFiles());
        return out;
    }();
    return names;
}

std::set<std::string> sharedModelFiles() {
    static const auto names = detail::fileSet({textEncoderFile, durationPredictorFile, vocoderFile});
    return names;
}

std::set<std::string> companionFiles() {
    static const auto names = detail::fileSet({configFile, unicodeIndexerFile});
    return names;
}

std::string vectorEstimatorName(std::optional<std::string_view> precisionSuffix, std::optional<int> bucket) {
    std::string name(vectorEstimator);
    // The bucket goes before the suffix: 256 with "int8" gives "VectorEstimator_L256_int8".
    if (bucket) name += "_L" + std::to_string(*bucket);
    if (precisionSuffix) name.append("_").append(*precisionSuffix);
    return name;
}

std::string vectorEstimatorFile(std::optional<std::string_view> precisionSuffix, std::optional<int> bucket) {
    // Tests presence, not content: an empty but present suffix still leads to the variants folder.
    if (!precisionSuffix && !bucket) return std::string(defaultVectorEstimatorFile);
    return underVariants(vectorEstimatorName(precisionSuffix, bucket));
}

std::set<std::string> requiredFiles(std::optional<std::string_view> veVariant) {
    // Starts from five names: three shared models and two companions.
    auto names = sharedModelFiles();
    names.merge(companionFiles());
    static constexpr std::string_view dynamicPrefix = "dyn-";
    static constexpr std::string_view anePrefix = "ane-";
    if (veVariant && veVariant->starts_with(dynamicPrefix)) {
        // "dyn-int6" adds "VectorEstimatorVariants/VectorEstimator_int6.mlmodelc", making six
        // names.
        names.insert(underVariants(vectorEstimatorName(veVariant->substr(dynamicPrefix.size()), std::nullopt)));
    } else if (veVariant && veVariant->starts_with(anePrefix)) {
        const std::string_view suffix = veVariant->substr(anePrefix.size());
        // "ane-int8" adds the L128, L256 and L512 files, making eight names, so that each bucket
        // is available.
        for (const int bucket : aneBuckets) names.insert(underVariants(vectorEstimatorName(suffix, bucket)));
    } else {
        // Unrecognised text ends here without an error and gives the same six names as
        // requiredFiles().
        names.emplace(defaultVectorEstimatorFile);
    }
    return names;
}

}  // namespace aurivox::ModelNames::Supertonic3
