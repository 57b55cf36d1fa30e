#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeysDiscoveryError.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The output names under which a transformer model (the conditioning model or the flow-LM
// step) returns each layer's updated cache and position, and the step's two other outputs.
// Found once per model load from the model's description, or fixed for the Neural-Engine
// variants. A plain value.
struct PocketTtsLayerKeys {
    // The two cache-carrying models; only the flow-LM step has a transformer output and an
    // end-of-speech logit.
    enum class ModelKind { cond, flowlm };

    using DiscoveryError = PocketTtsLayerKeysDiscoveryError;

    // Layer 0 first: the output with that layer's updated KV cache (its key half on the
    // Neural-Engine variant).
    std::vector<std::string> cacheKeys;
    // The value halves, where keys and values come out separately (Neural-Engine variant only).
    std::optional<std::vector<std::string>> vCacheKeys;
    // Layer 0 first: the output with that layer's updated cache position.
    std::vector<std::string> positionKeys;
    std::optional<std::string> transformerOut;
    std::optional<std::string> eosLogit;

    bool operator==(const PocketTtsLayerKeys&) const = default;

    // The names a model's description gives: outputs of shape [2, 1, 512, 16, 64] are caches
    // (ordered by the layer their name encodes), outputs of shape [1] positions (ordered by
    // their trailing number); for the flow-LM step the [1, 1, 1024] and [1, 1, 1] outputs are
    // the transformer output and the end-of-speech logit. Outputs of any other shape are
    // ignored. Throws DiscoveryError when the counts differ from `expectedLayers` or a step
    // output is missing; `modelName` names the model in the messages.
    static PocketTtsLayerKeys discover(const platform::coreml::MLModel& model, ModelKind kind,
                                       std::int64_t expectedLayers, const std::string& modelName);

    // The fixed names of the Neural-Engine variant: "new_k_cache<i>", "new_v_cache<i>" and
    // "new_position<i>" for i from 0 to layers - 1 (none for 0 or fewer layers); for the step
    // "transformer_out" and "is_eos".
    static PocketTtsLayerKeys aneKeys(std::int64_t layers, ModelKind kind);

    // The number written at the end of a name: the longest run of numeric characters (any
    // script) it ends with, read as a decimal integer. None when there is no such run, or it
    // holds anything but ASCII digits, or it does not fit in 64 bits ("_12" gives 12, "12a"
    // none).
    static std::optional<std::int64_t> trailingNumber(std::string_view name);

private:
    // The layer a cache output's name encodes: "new_cache_" followed by a decimal integer n
    // (optionally signed) and "_" gives (n - 1) / 2, truncated toward zero; anything else none.
    static std::optional<std::int64_t> cacheLayerIndex(std::string_view name);
};

}  // namespace aurivox
