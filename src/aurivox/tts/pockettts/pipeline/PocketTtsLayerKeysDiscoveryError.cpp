/*
 * Builds the exceptions with which layer-key discovery turns a model down. Each factory composes
 * its complete message first and passes it to the private constructor, which gives it to
 * std::runtime_error for what() and keeps the case and model name for callers that need to tell
 * failures apart.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeysDiscoveryError.h"

#include <utility>

namespace aurivox {

namespace {

// The shared opening of the two count errors. It ends in a colon and a space, so callers append
// their text directly.
std::string onModel(const std::string& modelName) {
    std::string text = "PocketTTS layer-key discovery on ";
    text += modelName;
    text += ": ";
    return text;
}

}  // namespace

// Private, so an error can only come from a factory and its case always fits its message. The
// description goes to the base class, which keeps its own copy.
PocketTtsLayerKeysDiscoveryError::PocketTtsLayerKeysDiscoveryError(Case errorCase, std::string modelName,
                                                                   const std::string& description)
    : std::runtime_error(description), case_(errorCase), modelName_(std::move(modelName)) {}

PocketTtsLayerKeysDiscoveryError PocketTtsLayerKeysDiscoveryError::shapeMismatch(std::string modelName,
                                                                                 std::int64_t expectedLayers,
                                                                                 std::int64_t actualCaches) {
    // The name is only read here; it is moved into the error in the return, after the text is
    // complete. With 6 layers expected and 5 caches the text ends "expected 6 cache outputs, found
    // 5".
    std::string text = onModel(modelName);
    text += "expected ";
    text += std::to_string(expectedLayers);
    text += " cache outputs, found ";
    text += std::to_string(actualCaches);
    return {Case::shapeMismatch, std::move(modelName), text};
}

// Both numbers are counts found in the model. discover has already matched cacheCount to the
// expected layers.
PocketTtsLayerKeysDiscoveryError PocketTtsLayerKeysDiscoveryError::positionMismatch(std::string modelName,
                                                                                    std::int64_t cacheCount,
                                                                                    std::int64_t positionCount) {
    std::string text = onModel(modelName);
    text += std::to_string(cacheCount);
    text += " cache outputs but ";
    text += std::to_string(positionCount);
    text += " position outputs";
    return {Case::positionMismatch, std::move(modelName), text};
}

// The flags tell what was found, so "false" marks the missing output; both can be false at once.
PocketTtsLayerKeysDiscoveryError PocketTtsLayerKeysDiscoveryError::missingFlowLMOutputs(std::string modelName,
                                                                                        bool hasTransformer,
                                                                                        bool hasEos) {
    std::string text = "PocketTTS ";
    text += modelName;
    text += " missing flowlm outputs (transformer=";
    text += hasTransformer ? "true" : "false";
    text += ", eos=";
    text += hasEos ? "true" : "false";
    text += ")";
    return {Case::missingFlowLMOutputs, std::move(modelName), text};
}

}  // namespace aurivox
