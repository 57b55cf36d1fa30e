/*
 * Spells out a word's pronunciation byte by byte with an encoder and decoder pair. The language
 * prefix and the word become byte tokens, the encoder runs once over them, and the decoder extends
 * its sequence greedily until the end token or the step limit. The chosen tokens are turned back
 * into bytes, checked as UTF-8 and split into characters. The lock taken by the public calls
 * covers loading and prediction alike.
 */
#include "aurivox/tts/g2p/MultilingualG2PModel.h"

#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/g2p/MultilingualG2PError.h"
#include "aurivox/tts/g2p/detail/Seq2SeqArrays.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::foundation::Text;

namespace {

constexpr const char* encoderBundle = "MultilingualG2PEncoder.mlmodelc";
constexpr const char* decoderBundle = "MultilingualG2PDecoder.mlmodelc";

}  // namespace

MultilingualG2PModel::MultilingualG2PModel()
    : logger_(AppLogger::speechSynthesisSubsystem, LogCategory::multilingualG2PModel) {}

MultilingualG2PModel& MultilingualG2PModel::shared() {
    static MultilingualG2PModel instance;
    return instance;
}

void MultilingualG2PModel::loadIfNeeded() {
    // Both pointers must be set; if the decoder failed to load, the next call loads the encoder
    // again too.
    if (encoder_ && decoder_) return;
    const fs::path folder = TtsCacheDirectory::ensure() / "Models" / "kokoro";
    // Checks for both bundles first, so that nothing is loaded when one is absent.
    for (const char* bundle : {encoderBundle, decoderBundle}) {
        if (const auto missing = g2p_detail::missingBundle(folder, bundle)) {
            throw MultilingualG2PError::modelLoadFailed(*missing);
        }
    }
    encoder_ = g2p_detail::loadCpuOnly(folder / encoderBundle);
    decoder_ = g2p_detail::loadCpuOnly(folder / decoderBundle);
    logger_.info("Loaded multilingual G2P CoreML models from " + folder.string());
}

void MultilingualG2PModel::ensureModelsAvailable() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
}

std::optional<std::vector<std::string>> MultilingualG2PModel::phonemize(std::string_view word,
                                                                         MultilingualG2PLanguage language) {
    std::lock_guard lock(mutex_);
    try {
        loadIfNeeded();
    } catch (const std::exception&) {
        if (!platform::foundation::Environment::process().contains("CI")) throw;
        logger_.warning("Multilingual G2P unavailable in CI, returning nil for word: " + std::string(word));
        return std::nullopt;
    }
    if (!encoder_ || !decoder_) return std::nullopt;

    const std::string text = language.prefix() + std::string(word);
    std::vector<std::int32_t> inputIds;
    inputIds.reserve(text.size());
    // The cast to unsigned char matters where char is signed: byte 0xC3 becomes 195 + 3 = 198, not
    // a negative id. The letter "a" becomes 97 + 3 = 100.
    for (const char byte : text) inputIds.push_back(static_cast<unsigned char>(byte) + byteOffset);
    const auto ids = g2p_detail::idRow(inputIds);
    // One per input token, as there is no padding. The decoder gets the same mask, because it
    // describes the encoder's positions.
    const auto mask = g2p_detail::idRow(std::vector<std::int32_t>(inputIds.size(), 1));

    const auto hidden = g2p_detail::predictOutput(
        *encoder_, MLDictionaryFeatureProvider({{"input_ids", MLFeatureValue(ids)}, {"attention_mask", MLFeatureValue(mask)}}),
        "last_hidden_state");
    if (!hidden) throw MultilingualG2PError::encoderPredictionFailed();

    // The pad token serves as the decoder's start token.
    std::vector<std::int32_t> sequence{padTokenId};
    for (int step = 0; step < maxDecodeSteps; ++step) {
        const MLDictionaryFeatureProvider input({
            {"decoder_input_ids", MLFeatureValue(g2p_detail::idRow(sequence))},
            {"encoder_hidden_states", MLFeatureValue(hidden)},
            {"encoder_attention_mask", MLFeatureValue(mask)},
        });
        const auto logits = g2p_detail::predictOutput(*decoder_, input, "logits");
        if (!logits) throw MultilingualG2PError::decoderPredictionFailed();
        // The sequence is never empty, so the position is at least 0: the first step reads
        // position 0, the second position 1.
        const auto next = g2p_detail::greedyChoice(*logits, static_cast<std::int64_t>(sequence.size()) - 1);
        if (!next) throw MultilingualG2PError::decoderPredictionFailed();
        if (*next == eosTokenId) break;
        sequence.push_back(*next);
    }

    std::string bytes;
    // Starts at 1 to pass over the start token. Only ids 3 to 258 stand for bytes; others are
    // dropped.
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        const std::int32_t id = sequence[i];
        if (id >= byteOffset && id <= 255 + byteOffset) bytes.push_back(static_cast<char>(id - byteOffset));
    }
    // Stopping at the step limit may cut a multi-byte character in two; the result is then invalid
    // UTF-8 and is discarded whole.
    if (bytes.empty() || !Text::isValidUtf8(bytes)) return std::nullopt;
    std::vector<std::string> tokens;
    for (auto& character : Text::characters(bytes)) {
        if (!Text::trimmed(character).empty()) tokens.push_back(std::move(character));
    }
    // A pronunciation made only of blanks gives an empty list here, not none, so callers have to
    // expect both.
    return tokens;
}

}  // namespace aurivox
