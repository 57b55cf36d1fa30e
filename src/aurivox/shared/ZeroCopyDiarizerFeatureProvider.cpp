/*
 * Serves model inputs by name from a map fixed at construction. One factory links models by
 * handing a feature of one provider on under a new name, and the other wraps lists of waveforms
 * and masks as one provider per pair. A missing feature is reported by an empty result, not an
 * exception: nullopt from a lookup, null from chaining.
 */
#include "aurivox/shared/ZeroCopyDiarizerFeatureProvider.h"

#include <algorithm>

namespace aurivox {

std::set<std::string> ZeroCopyDiarizerFeatureProvider::featureNames() const {
    std::set<std::string> names;
    for (const auto& [name, value] : features_) names.insert(name);
    return names;
}

std::optional<platform::coreml::MLFeatureValue> ZeroCopyDiarizerFeatureProvider::featureValue(
    const std::string& featureName) const {
    auto it = features_.find(featureName);
    if (it == features_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<ZeroCopyDiarizerFeatureProvider> ZeroCopyDiarizerFeatureProvider::chain(
    const MLFeatureProvider& from, const std::string& outputName, const std::string& to,
    std::map<std::string, MLFeatureValue> additionalFeatures) {
    auto value = from.featureValue(outputName);
    if (!value) return nullptr;
    // insert_or_assign lets the chained value win over an additional feature already called `to`;
    // a plain insert would keep the old one.
    additionalFeatures.insert_or_assign(to, *value);
    return std::make_shared<ZeroCopyDiarizerFeatureProvider>(std::move(additionalFeatures));
}

std::vector<std::shared_ptr<platform::coreml::MLFeatureProvider>> ZeroCopyDiarizerFeatureProvider::batchProvider(
    const std::vector<std::shared_ptr<MLMultiArray>>& waveforms, const std::vector<std::shared_ptr<MLMultiArray>>& masks) {
    std::vector<std::shared_ptr<MLFeatureProvider>> providers;
    // Three waveforms and two masks give two providers, the third waveform being left out; if
    // either list is empty, so is the result.
    const std::size_t pairs = std::min(waveforms.size(), masks.size());
    providers.reserve(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        // The two names are the keys by which a model's inputs are looked up, so they must match
        // the names it asks for.
        providers.push_back(std::make_shared<ZeroCopyDiarizerFeatureProvider>(std::map<std::string, MLFeatureValue>{
            {"waveform", MLFeatureValue(waveforms[i])}, {"mask", MLFeatureValue(masks[i])}}));
    }
    return providers;
}

}  // namespace aurivox
