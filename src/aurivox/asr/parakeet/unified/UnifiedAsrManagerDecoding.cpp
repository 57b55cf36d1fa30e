/*
 * Turns a whole clip into timed tokens by encoding and decoding overlapping fixed-size windows and
 * merging their tokens from left to right. Each window is zero-padded, converted to mel features,
 * encoded and decoded from a fresh decoder state, with its frame indices shifted to clip time so
 * that neighbouring windows can be compared. The models must be loaded before a non-empty clip is
 * decoded.
 */
#include <algorithm>

#include "aurivox/asr/parakeet/ChunkProcessor.h"
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/unified/UnifiedAsrManager.h"
#include "aurivox/asr/parakeet/unified/UnifiedEncoderFeatureProvider.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/ArrayAudioSampleSource.h"

namespace aurivox {

std::vector<ChunkToken> UnifiedAsrManager::decodedTokens(const std::vector<float>& samples, const Tokenizer&) {
    const auto n = static_cast<std::int64_t>(samples.size());
    // Only its merging operations are used; the clip is read in place for this call alone.
    ChunkProcessor merger(ArrayAudioSampleSource::borrowing(samples), 2.0, 1280, 0);
    merger.totalSamples = n;
    const Vocabulary pieces = vocabulary();
    const auto spliceSafe = ChunkProcessor::spliceSafeTokenIds(pieces);
    const auto caseVariants = ChunkProcessor::caseVariantCanonicalIds(pieces);

    const std::int64_t window = layout_.windowSamples();
    std::vector<ChunkToken> merged;
    for (const std::int64_t start : layout_.chunkStarts(n)) {
        const std::vector<ChunkToken> tokens = transcribeWindow(samples, start, std::min(n, start + window));
        merged = merged.empty() ? tokens : merger.mergeChunks(merged, tokens, spliceSafe, caseVariants);
    }
    // Stable because one encoder frame can emit several tokens with the same timestamp, and
    // swapping those would scramble the text.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const ChunkToken& a, const ChunkToken& b) { return a.timestamp < b.timestamp; });
    return merger.collapseSeamWordDuplicates(merged, pieces);
}

std::vector<ChunkToken> UnifiedAsrManager::transcribeWindow(const std::vector<float>& samples, std::int64_t chunkStart,
                                                            std::int64_t chunkEnd) {
    if (!melExtractor_ || !encoder_ || !rnntDecoder_) throw ASRError::notInitialized();
    // The buffer has the length the mel extractor was built for, 240,000 samples at 16 kHz. A
    // layout window fills at most 239,360 of them; the rest, and the tail of a short last window,
    // stays zero.
    std::vector<float> window(static_cast<std::size_t>(15 * layout_.config.sampleRate), 0.0f);
    const std::int64_t count = std::min<std::int64_t>(chunkEnd - chunkStart, static_cast<std::int64_t>(window.size()));
    std::copy(samples.begin() + chunkStart, samples.begin() + chunkStart + count, window.begin());
    const auto [mel, melLength] = melExtractor_->features(window, count);
    const auto output = encoder_->prediction(UnifiedEncoderFeatureProvider(mel, melLength));
    const auto encoded = detail::outputArray(*output, "encoder");
    const auto encodedLength = detail::outputArray(*output, "encoder_length");
    if (!encoded || !encodedLength) throw ASRError::processingFailed("Unified encoder failed to produce output");
    detail::requireFrames(*encoded, detail::outputName("Parakeet Unified", "encoder", "encoder"));

    // Every window starts from zero states and the blank.
    rnntDecoder_->reset();
    // The reported length is capped at the array's own frame count, since decode throws for a
    // range that ends past it.
    const std::int64_t valid = std::min<std::int64_t>(
        detail::firstInt32(*encodedLength, detail::outputName("Parakeet Unified", "encoder", "encoder_length")),
        encoded->shape()[2]);
    // With the presets, window starts are multiples of the frame size, so the division is exact:
    // the second window starts at frame 207,360 / 1,280 = 162, and its local frame 5 becomes clip
    // frame 167.
    const auto emissions = rnntDecoder_->decode(*encoded, 0, valid, chunkStart / config_.frameSamples);
    std::vector<ChunkToken> tokens;
    tokens.reserve(emissions.size());
    for (const auto& emission : emissions)
        tokens.push_back(ChunkToken{static_cast<int>(emission.token), static_cast<int>(emission.frame), emission.prob, 0});
    return tokens;
}

}  // namespace aurivox
