#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualStreamingConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "aurivox/asr/parakeet/streaming/detail/JsonIntegers.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Json;

// Bounds no real model comes near, under which every product and sum the recognizer forms of
// these values fits its 32-bit model inputs: counts and extents (frames, bands, widths, layers,
// cache extents) up to 2^20 each and 2^28 elements in any array made from them; ids anything a
// 32-bit id holds.
constexpr std::int64_t countLimit = std::int64_t{1} << 20;
constexpr std::int64_t elementLimit = std::int64_t{1} << 28;
constexpr std::int64_t idLimit = std::numeric_limits<std::int32_t>::max();

struct Range {
    std::int64_t lowest;
    std::int64_t highest;
};
constexpr Range count{1, countLimit};
constexpr Range id{0, idLimit};

[[noreturn]] void refuse(const std::string& key, const std::string& value, const std::string& why) {
    throw ASRError::processingFailed("metadata.json " + key + " " + value + " " + why);
}

std::string rangeText(Range range) { return "is outside " + std::to_string(range.lowest) + "..." + std::to_string(range.highest); }

// The value of a member meant as an integer, checked against its range: none for a member that
// is missing, null or of another kind (text, a number with a fraction), which takes its
// default; a refusal naming the key for a whole number outside the range, infinity and numbers
// beyond 64 bits included.
std::optional<std::int64_t> checked(const Json& value, const std::string& key, Range range) {
    const std::optional<std::int64_t> number = detail::integralNumber(value);
    if (!number) {
        const bool whole = value.is_number_unsigned() ||
                           (value.is_number_float() && (!std::isfinite(value.get<double>()) ||
                                                        std::trunc(value.get<double>()) == value.get<double>()));
        if (whole) refuse(key, value.dump(), "does not fit a 32-bit integer");
        return std::nullopt;
    }
    if (*number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::int32_t>::max())
        refuse(key, std::to_string(*number), "does not fit a 32-bit integer");
    if (*number < range.lowest || *number > range.highest) refuse(key, std::to_string(*number), rangeText(range));
    return number;
}

const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::int64_t> integer(const Json& object, const char* key, Range range) {
    const Json* value = member(object, key);
    return value ? checked(*value, key, range) : std::nullopt;
}

void readInteger(const Json& object, const char* key, std::int64_t& field, std::int64_t fallback, Range range) {
    field = integer(object, key, range).value_or(fallback);
}

// The array's integers, or none when it is no array or holds anything but numbers meant as
// integers; each is checked against the range.
std::optional<std::vector<std::int64_t>> integers(const Json& object, const char* key, Range range) {
    const Json* value = member(object, key);
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::int64_t> values;
    for (const auto& element : *value) {
        const auto number = checked(element, key, range);
        if (!number) return std::nullopt;
        values.push_back(*number);
    }
    return values;
}

std::optional<std::map<std::string, std::int64_t>> prompts(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_object()) return std::nullopt;
    std::map<std::string, std::int64_t> dictionary;
    for (const auto& [language, prompt] : value->items()) {
        const auto number = checked(prompt, key, id);
        if (!number) return std::nullopt;
        dictionary.emplace(language, *number);
    }
    return dictionary;
}

// A cache shape: at least one extent, and no more than the element limit in all.
std::vector<std::int64_t> cacheShape(const Json& object, const char* key, std::vector<std::int64_t> fallback) {
    std::vector<std::int64_t> shape = integers(object, key, count).value_or(std::move(fallback));
    if (shape.empty()) refuse(key, "[]", "has no extent");
    std::int64_t elements = 1;
    for (const auto extent : shape) {
        elements *= extent;  // each extent is at most 2^20 and the running count at most 2^28
        if (elements > elementLimit) refuse(key, Json(shape).dump(), "holds more than 2^28 elements");
    }
    return shape;
}

}  // namespace

NemotronMultilingualStreamingConfig::NemotronMultilingualStreamingConfig(const std::filesystem::path& metadataJson) {
    const Json document = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(metadataJson));
    if (!document.is_object()) throw ASRError::processingFailed("Invalid multilingual metadata.json format");
    // The order matters for the derived defaults only, which stay within the counts' bounds.
    readInteger(document, "chunk_mel_frames", chunkMelFrames, 112, count);
    readInteger(document, "sample_rate", sampleRate, 16000, {1000, 768000});
    readInteger(document, "mel_features", melFeatures, 128, count);
    readInteger(document, "chunk_ms", chunkMs, chunkMelFrames * 10, {1, countLimit * 10});
    readInteger(document, "pre_encode_cache", preEncodeCache, 9, {0, countLimit});
    readInteger(document, "total_mel_frames", totalMelFrames, chunkMelFrames + 9, {1, countLimit + 9});
    const std::optional<std::int64_t> fileVocabSize = integer(document, "vocab_size", {1, idLimit});
    vocabSize = fileVocabSize.value_or(13087);
    readInteger(document, "blank_idx", blankIdx, fileVocabSize.value_or(13087), id);
    readInteger(document, "encoder_dim", encoderDim, 1024, count);
    readInteger(document, "decoder_hidden", decoderHidden, 640, count);
    readInteger(document, "decoder_layers", decoderLayers, 2, count);
    cacheChannelShape = cacheShape(document, "cache_channel_shape", {1, 24, 56, 1024});
    cacheTimeShape = cacheShape(document, "cache_time_shape", {1, 24, 1024, 8});
    readInteger(document, "num_prompts", numPrompts, 128, {1, idLimit});
    readInteger(document, "default_prompt_id", defaultPromptId, 101, id);
    promptDictionary = prompts(document, "prompt_dictionary").value_or(std::map<std::string, std::int64_t>{{"auto", 101}});
    const auto tags = integers(document, "lang_tag_token_ids", id).value_or(std::vector<std::int64_t>{});
    langTagTokenIds = std::set<std::int64_t>(tags.begin(), tags.end());
    // The mel input holds its bands for every frame, the decoder state its width for every layer.
    if (melFeatures * std::max(totalMelFrames, chunkMelFrames + 1) > elementLimit)
        refuse("mel_features", std::to_string(melFeatures), "gives a mel input of more than 2^28 elements");
    if (decoderLayers * decoderHidden > elementLimit)
        refuse("decoder_hidden", std::to_string(decoderHidden), "gives a decoder state of more than 2^28 elements");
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
