#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/g2p/MultilingualG2PLanguage.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The byte-level grapheme-to-phoneme model of nine languages: an encoder and a decoder
// (MultilingualG2PEncoder.mlmodelc, MultilingualG2PDecoder.mlmodelc) in the synthesis cache's
// "Models/kokoro", run on the CPU only. The input is the UTF-8 bytes of the language's prefix and
// the word, the output the bytes of its pronunciation; byte b is token b + 3.
//
// One call at a time: a lock is held for the whole call, predictions included.
class MultilingualG2PModel {
public:
    static constexpr std::int32_t padTokenId = 0;
    static constexpr std::int32_t eosTokenId = 1;
    static constexpr std::int32_t byteOffset = 3;
    static constexpr int maxDecodeSteps = 128;

    MultilingualG2PModel();

    static MultilingualG2PModel& shared();

    // One token per character (grapheme cluster) of the pronunciation, blanks left out; none
    // when the bytes are empty or not UTF-8. Load failures are thrown except while the
    // environment holds CI (none, with a warning); prediction failures are MultilingualG2PError.
    std::optional<std::vector<std::string>> phonemize(std::string_view word, MultilingualG2PLanguage language);

    void ensureModelsAvailable();

private:
    void loadIfNeeded();

    AppLogger logger_;
    std::mutex mutex_;
    std::shared_ptr<platform::coreml::MLModel> encoder_;
    std::shared_ptr<platform::coreml::MLModel> decoder_;
};

}  // namespace aurivox
