#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace aurivox {

// A transformer model whose outputs do not name the caches the synthesizer expects (reached as
// PocketTtsLayerKeys::DiscoveryError). what() is the description:
// - shapeMismatch: "PocketTTS layer-key discovery on <modelName>: expected <expectedLayers>
//   cache outputs, found <actualCaches>"
// - positionMismatch: "PocketTTS layer-key discovery on <modelName>: <cacheCount> cache outputs
//   but <positionCount> position outputs"
// - missingFlowLMOutputs: "PocketTTS <modelName> missing flowlm outputs (transformer=<true or
//   false>, eos=<true or false>)"
class PocketTtsLayerKeysDiscoveryError : public std::runtime_error {
public:
    enum class Case { shapeMismatch, positionMismatch, missingFlowLMOutputs };

    static PocketTtsLayerKeysDiscoveryError shapeMismatch(std::string modelName, std::int64_t expectedLayers,
                                                          std::int64_t actualCaches);
    static PocketTtsLayerKeysDiscoveryError positionMismatch(std::string modelName, std::int64_t cacheCount,
                                                             std::int64_t positionCount);
    static PocketTtsLayerKeysDiscoveryError missingFlowLMOutputs(std::string modelName, bool hasTransformer,
                                                                 bool hasEos);

    Case errorCase() const { return case_; }
    const std::string& modelName() const { return modelName_; }
    std::string errorDescription() const { return what(); }

private:
    PocketTtsLayerKeysDiscoveryError(Case errorCase, std::string modelName, const std::string& description);

    Case case_;
    std::string modelName_;
};

}  // namespace aurivox
