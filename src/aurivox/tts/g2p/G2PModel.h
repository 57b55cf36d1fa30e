#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The English neural grapheme-to-phoneme model: an encoder and a decoder (G2PEncoder.mlmodelc,
// G2PDecoder.mlmodelc) and their vocabulary (g2p_vocab.json) in the synthesis cache's
// "Models/kokoro", run on the CPU only. Turns one word into phoneme tokens by greedy decoding.
//
// One call at a time: a lock is held for the whole call, predictions included. A failed load
// is retried by the next call; loaded models stay for the object's life.
class G2PModel {
public:
    static constexpr int maxDecodeSteps = 64;

    G2PModel();

    // The process-wide instance that every engine shares.
    static G2PModel& shared();

    // The word's phoneme tokens; none when the model produced nothing usable. Load failures
    // (G2PModelError, the cache root's, read, parse and model-load errors) are thrown, except
    // while the environment holds CI: then they give none with a warning. Prediction failures are
    // G2PModelError::encoderPredictionFailed / decoderPredictionFailed.
    std::optional<std::vector<std::string>> phonemize(std::string_view word);

    // Loads whatever is missing; throws the load failure, CI or not.
    void ensureModelsAvailable();

private:
    void loadIfNeeded();
    std::vector<std::int32_t> encoderIds(std::string_view word) const;

    AppLogger logger_;
    std::mutex mutex_;
    std::optional<std::unordered_map<std::string, std::int32_t>> graphemeToId_;
    std::optional<std::unordered_map<std::int32_t, std::string>> idToPhoneme_;
    std::int32_t bosTokenId_ = 1;
    std::int32_t eosTokenId_ = 2;
    std::int32_t unkTokenId_ = 3;
    std::shared_ptr<platform::coreml::MLModel> encoder_;
    std::shared_ptr<platform::coreml::MLModel> decoder_;
};

}  // namespace aurivox
