/*
 * Answers lookups by name from the provider's own map, returning copies of names and values.
 */
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace platform::coreml {

std::set<std::string> MLDictionaryFeatureProvider::featureNames() const {
    std::set<std::string> names;
    for (const auto& [name, value] : dictionary_) names.insert(name);
    return names;
}

std::optional<MLFeatureValue> MLDictionaryFeatureProvider::featureValue(const std::string& featureName) const {
    auto it = dictionary_.find(featureName);
    // An absent name is no error here; a prediction skips it if the declared input is optional.
    if (it == dictionary_.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform::coreml
