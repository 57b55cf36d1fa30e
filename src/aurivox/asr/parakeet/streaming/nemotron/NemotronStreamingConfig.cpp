/*
 * Loads the model's shape constants from JSON and, as a separate step, judges whether they can
 * size a recognizer. fromFile() is lenient: each key goes through readInteger() or readShape(),
 * which swap an unreadable value for a fallback but still store a zero or negative number.
 * checkUsable() is strict and throws at the first bad field, naming its key. fromFile() does not
 * call it, so code that sizes buffers from a loaded record has to do so first.
 */
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronStreamingConfig.h"

#include <limits>
#include <optional>
#include <string>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/asr/parakeet/streaming/detail/JsonIntegers.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {

namespace {

using platform::foundation::Json;

constexpr std::int64_t elementLimit = std::int64_t{1} << 28;

// A JSON number of integral value that fits a 32-bit field.
std::optional<int> integral(const Json& value) {
    const std::optional<std::int64_t> number = detail::integralNumber(value);
    // The range test comes before the cast: 2147483648 gives no value, and so the fallback,
    // instead of wrapping to a negative number.
    if (number && *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max())
        return static_cast<int>(*number);
    return std::nullopt;
}

void readInteger(const Json& object, const char* key, int& field, int fallback) {
    const auto found = object.find(key);
    const std::optional<int> value = found == object.end() ? std::nullopt : integral(*found);
    // The fallback replaces the field's initial value: without "chunk_mel_frames" a loaded record
    // holds 112, not the 224 of a default-made one.
    field = value.value_or(fallback);
}

void readShape(const Json& object, const char* key, std::vector<std::int64_t>& field,
               std::vector<std::int64_t> fallback) {
    // Stored first so that both early returns below leave the fallback in place.
    field = std::move(fallback);
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return;
    std::vector<std::int64_t> shape;
    for (const auto& element : *found) {
        const std::optional<int> extent = integral(element);
        // One unusable element discards the whole array, so a shape is not left half read. An
        // empty array is stored as it is, and checkUsable() refuses it.
        if (!extent) return;
        shape.push_back(*extent);
    }
    field = std::move(shape);
}

[[noreturn]] void invalid(const std::string& key, const std::string& value) {
    throw ASRError::processingFailed("Invalid metadata.json: " + key + "=" + value);
}

// The element count of a shape, or -1 past the limit.
std::int64_t elements(const std::vector<std::int64_t>& shape) {
    std::int64_t count = 1;
    for (const auto extent : shape) {
        // Dividing the limit before multiplying keeps count from overflowing, and an extent below
        // 1 gives -1 before it can reach the division. {1, 24, 70, 1024} gives 1720320. An empty
        // shape gives 1, which is why the callers test for it separately.
        if (extent < 1 || count > elementLimit / extent) return -1;
        count *= extent;
    }
    return count;
}

}  // namespace

NemotronStreamingConfig NemotronStreamingConfig::fromFile(const std::filesystem::path& metadataJson) {
    const Json document = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(metadataJson));
    if (!document.is_object()) throw ASRError::processingFailed("Invalid metadata.json format");
    NemotronStreamingConfig config;
    readInteger(document, "sample_rate", config.sampleRate, 16000);
    readInteger(document, "mel_features", config.melFeatures, 128);
    readInteger(document, "chunk_mel_frames", config.chunkMelFrames, 112);
    readInteger(document, "chunk_ms", config.chunkMs, 1120);
    readInteger(document, "pre_encode_cache", config.preEncodeCache, 9);
    readInteger(document, "total_mel_frames", config.totalMelFrames, 121);
    readInteger(document, "vocab_size", config.vocabSize, 1024);
    readInteger(document, "blank_idx", config.blankIdx, 1024);
    readInteger(document, "encoder_dim", config.encoderDim, 1024);
    readInteger(document, "decoder_hidden", config.decoderHidden, 640);
    readInteger(document, "decoder_layers", config.decoderLayers, 2);
    readShape(document, "cache_channel_shape", config.cacheChannelShape, {1, 24, 70, 1024});
    readShape(document, "cache_time_shape", config.cacheTimeShape, {1, 24, 1024, 8});
    return config;
}

void NemotronStreamingConfig::checkUsable() const {
    const struct {
        const char* key;
        int value;
        int minimum;
    } counts[] = {{"mel_features", melFeatures, 1},       {"chunk_mel_frames", chunkMelFrames, 1},
                  {"pre_encode_cache", preEncodeCache, 0}, {"total_mel_frames", totalMelFrames, 1},
                  {"decoder_hidden", decoderHidden, 1},    {"decoder_layers", decoderLayers, 1}};
    // The minimums come first because the product limits below only bound sizes from above and
    // would let negative factors through.
    for (const auto& count : counts)
        if (count.value < count.minimum) invalid(count.key, std::to_string(count.value));
    // 2147483647 / 160 is 13421772, the longest chunk for which chunkSamples() fits an int. The
    // test also keeps chunkMelFrames + 1 below from overflowing, so it has to stay ahead of it.
    if (chunkMelFrames > std::numeric_limits<int>::max() / 160)
        invalid("chunk_mel_frames", std::to_string(chunkMelFrames));
    // Multiplied in 64 bits, since the product of two int fields can exceed 32. The default record
    // gives 128 × max(233, 225) = 29824.
    if (static_cast<std::int64_t>(melFeatures) * std::max(totalMelFrames, chunkMelFrames + 1) > elementLimit)
        invalid("mel_features", std::to_string(melFeatures));
    if (static_cast<std::int64_t>(decoderLayers) * decoderHidden > elementLimit)
        invalid("decoder_hidden", std::to_string(decoderHidden));
    if (cacheChannelShape.empty() || elements(cacheChannelShape) < 0)
        invalid("cache_channel_shape", detail::shapeListText(cacheChannelShape));
    if (cacheTimeShape.empty() || elements(cacheTimeShape) < 0)
        invalid("cache_time_shape", detail::shapeListText(cacheTimeShape));
}

}  // namespace aurivox
