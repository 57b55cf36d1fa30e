/*
 * Answers feature lookups from a map fixed at construction, and can pass one feature of another
 * provider on under a new name.
 */
#include "aurivox/shared/ZeroCopyFeatureProvider.h"

namespace aurivox {

std::set<std::string> ZeroCopyFeatureProvider::featureNames() const {
    std::set<std::string> names;
    for (const auto& [name, value] : features_) names.insert(name);
    return names;
}

std::optional<platform::coreml::MLFeatureValue> ZeroCopyFeatureProvider::featureValue(const std::string& featureName) const {
    auto it = features_.find(featureName);
    // An unknown name gives nullopt, the same signal that chain checks for in its source provider.
    if (it == features_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<ZeroCopyFeatureProvider> ZeroCopyFeatureProvider::chain(const MLFeatureProvider& from,
                                                                        const std::string& outputName,
                                                                        const std::string& to) {
    auto value = from.featureValue(outputName);
    // Stops before a provider is made, so callers must test the pointer before using it.
    if (!value) return nullptr;
    // The new map has this single entry; the source's other features are not carried over.
    return std::make_shared<ZeroCopyFeatureProvider>(std::map<std::string, MLFeatureValue>{{to, *value}});
}

}  // namespace aurivox
