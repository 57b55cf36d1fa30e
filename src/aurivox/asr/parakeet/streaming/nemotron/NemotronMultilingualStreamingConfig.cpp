#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualStreamingConfig.h"

#include <algorithm>

#include "aurivox/asr/parakeet/streaming/detail/JsonIntegers.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Json;

const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::int64_t> integer(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? detail::integralNumber(*value) : std::nullopt;
}

void readInteger(const Json& object, const char* key, std::int64_t& field, std::int64_t fallback) {
    field = integer(object, key).value_or(fallback);
}

// The array's integers, or none when it is no array or holds anything else.
std::optional<std::vector<std::int64_t>> integers(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::int64_t> values;
    for (const auto& element : *value) {
        const auto number = detail::integralNumber(element);
        if (!number) return std::nullopt;
        values.push_back(*number);
    }
    return values;
}

std::optional<std::map<std::string, std::int64_t>> prompts(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_object()) return std::nullopt;
    std::map<std::string, std::int64_t> dictionary;
    for (const auto& [language, id] : value->items()) {
        const auto number = detail::integralNumber(id);
        if (!number) return std::nullopt;
        dictionary.emplace(language, *number);
    }
    return dictionary;
}

}  // namespace

NemotronMultilingualStreamingConfig::NemotronMultilingualStreamingConfig(const std::filesystem::path& metadataJson) {
    const Json document = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(metadataJson));
    if (!document.is_object()) throw ASRError::processingFailed("Invalid multilingual metadata.json format");
    // The order matters for the derived defaults only.
    readInteger(document, "chunk_mel_frames", chunkMelFrames, 112);
    readInteger(document, "sample_rate", sampleRate, 16000);
    readInteger(document, "mel_features", melFeatures, 128);
    readInteger(document, "chunk_ms", chunkMs, chunkMelFrames * 10);
    readInteger(document, "pre_encode_cache", preEncodeCache, 9);
    readInteger(document, "total_mel_frames", totalMelFrames, chunkMelFrames + 9);
    const std::optional<std::int64_t> fileVocabSize = integer(document, "vocab_size");
    vocabSize = fileVocabSize.value_or(13087);
    readInteger(document, "blank_idx", blankIdx, fileVocabSize.value_or(13087));
    readInteger(document, "encoder_dim", encoderDim, 1024);
    readInteger(document, "decoder_hidden", decoderHidden, 640);
    readInteger(document, "decoder_layers", decoderLayers, 2);
    cacheChannelShape = integers(document, "cache_channel_shape").value_or(std::vector<std::int64_t>{1, 24, 56, 1024});
    cacheTimeShape = integers(document, "cache_time_shape").value_or(std::vector<std::int64_t>{1, 24, 1024, 8});
    readInteger(document, "num_prompts", numPrompts, 128);
    readInteger(document, "default_prompt_id", defaultPromptId, 101);
    promptDictionary = prompts(document, "prompt_dictionary").value_or(std::map<std::string, std::int64_t>{{"auto", 101}});
    const auto tags = integers(document, "lang_tag_token_ids").value_or(std::vector<std::int64_t>{});
    langTagTokenIds = std::set<std::int64_t>(tags.begin(), tags.end());
}

std::int64_t NemotronMultilingualStreamingConfig::promptId(const std::optional<std::string>& language) const {
    using platform::foundation::Text;
    if (!language || language->empty()) return defaultPromptId;
    const auto lookup = [&](const std::string& code) -> std::optional<std::int64_t> {
        const auto found = promptDictionary.find(code);
        if (found == promptDictionary.end()) return std::nullopt;
        return found->second;
    };
    if (const auto id = lookup(*language)) return *id;
    std::string normalised = *language;
    std::replace(normalised.begin(), normalised.end(), '_', '-');
    if (const auto id = lookup(normalised)) return *id;

    // One split at "-", empty pieces dropped: the first stretch of the code, then all that
    // follows its "-" (further "-" included).
    std::vector<std::string> pieces;
    const std::size_t begin = normalised.find_first_not_of('-');
    if (begin != std::string::npos) {
        const std::size_t dash = normalised.find('-', begin);
        pieces.push_back(normalised.substr(begin, dash == std::string::npos ? std::string::npos : dash - begin));
        if (dash != std::string::npos && dash + 1 < normalised.size()) pieces.push_back(normalised.substr(dash + 1));
    }
    if (pieces.size() == 2) {
        if (const auto id = lookup(Text::lowercased(pieces[0]) + "-" + Text::uppercased(pieces[1]))) return *id;
    }
    if (!pieces.empty()) {
        if (const auto id = lookup(Text::lowercased(pieces[0]))) return *id;
    }
    return defaultPromptId;
}

}  // namespace aurivox
