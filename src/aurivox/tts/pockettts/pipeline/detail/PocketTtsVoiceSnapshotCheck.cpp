/*
 * Guards a cached voice against use with a model it does not fit, by arithmetic on the snapshot's
 * sizes alone; the cached floats themselves are not read. The checks run from cheap to per-layer
 * and the first mismatch throws, so each later check can rely on the earlier ones. A helper spells
 * the expected float count for the last message.
 */
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsVoiceSnapshotCheck.h"

#include <string>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"

namespace aurivox::PocketTtsSynthesizer::detail {

namespace {

constexpr std::int64_t capacity = PocketTtsConstants::kvCacheMaxLen;
// Floats one position takes in the keys and the values of a layer together.
constexpr std::int64_t floatsPerPosition = 2 * PocketTtsConstants::transformerDim;

// value x 2,048 written in decimal, exact for every 64-bit value.
std::string timesFloatsPerPosition(std::int64_t value) {
    // The product is taken in 128 bits because the message is also built for a negative length,
    // which no earlier check bounds from below; a 64-bit product could overflow there.
    __int128 product = static_cast<__int128>(value) * floatsPerPosition;
    const bool negative = product < 0;
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-product)
                                           : static_cast<unsigned __int128>(product);
    std::string digits;
    // Runs at least once, so 0 gives "0" and not an empty string. Remainders come lowest digit
    // first, hence the insertion at the front.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits.insert(digits.begin(), '-');
    return digits;
}

}  // namespace

void checkVoiceSnapshot(const PocketTtsVoiceCacheSnapshot& snapshot, std::int64_t layers,
                        std::string_view capacityWording) {
    const auto snapshotLayers = static_cast<std::int64_t>(snapshot.layers.size());
    if (snapshotLayers != layers) {
        std::string message = "voice snapshot layer count ";
        message += std::to_string(snapshotLayers);
        message += " != model layer count ";
        message += std::to_string(layers);
        throw PocketTTSError::processingFailed(message);
    }
    const std::int64_t seqLen = snapshot.cacheSeqLen;
    if (seqLen > capacity) {
        std::string message = "voice snapshot seqLen ";
        message += std::to_string(seqLen);
        message += " exceeds ";
        message += capacityWording;
        message += ' ';
        message += std::to_string(capacity);
        throw PocketTTSError::processingFailed(message);
    }
    for (std::int64_t i = 0; i < layers; ++i) {
        const auto count = static_cast<std::int64_t>(snapshot.layers[static_cast<std::size_t>(i)].cache.size());
        // The sign test comes first, so the 64-bit product is formed only for lengths from 0 to
        // the capacity and cannot overflow. A length of 3 needs 3 × 2,048 = 6,144 floats in every
        // layer.
        if (seqLen < 0 || count != seqLen * floatsPerPosition) {
            std::string message = "voice snapshot layer ";
            message += std::to_string(i);
            message += " has ";
            message += std::to_string(count);
            message += " floats, expected ";
            message += timesFloatsPerPosition(seqLen);
            throw PocketTTSError::processingFailed(message);
        }
    }
}

}  // namespace aurivox::PocketTtsSynthesizer::detail
