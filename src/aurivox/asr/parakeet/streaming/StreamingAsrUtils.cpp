/*
 * Holds the buffer handling that streaming engines share, working on vectors the caller owns.
 * Audio is converted and appended to a sample buffer, and at the end of a stream
 * processRemainingAudio lends that buffer to PendingSamples, which feeds the caller's chunk
 * function.
 */
#include "aurivox/asr/parakeet/streaming/StreamingAsrUtils.h"

#include <stdexcept>

#include "aurivox/asr/parakeet/streaming/detail/PendingSamples.h"

namespace aurivox {

void StreamingAsrUtils::appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer,
                                    const AudioConverter& converter, std::vector<float>& samples) {
    // Converted in full before the insert, so a throwing conversion leaves `samples` untouched.
    const std::vector<float> converted = converter.resampleBuffer(buffer);
    samples.insert(samples.end(), converted.begin(), converted.end());
}

void StreamingAsrUtils::resetSharedState(std::vector<float>& audioBuffer, std::vector<int>& accumulatedTokenIds,
                                         int& processedChunks) {
    audioBuffer.clear();
    accumulatedTokenIds.clear();
    processedChunks = 0;
}

bool StreamingAsrUtils::processRemainingAudio(std::vector<float>& audioBuffer, int chunkSamples,
                                              const ChunkRunner& processChunk) {
    // Tested before the cast, where a negative length would become a huge one, and before the
    // buffer is moved out, so a rejected call leaves the samples in place.
    if (chunkSamples < 1) throw std::invalid_argument("chunkSamples must be at least 1");
    const auto chunk = static_cast<std::size_t>(chunkSamples);
    detail::PendingSamples pending(std::move(audioBuffer));
    try {
        const bool processed = pending.flush(chunk, chunk, processChunk);
        audioBuffer = pending.take();
        return processed;
    } catch (...) {
        // The samples were moved out above, so they must be handed back on this path too;
        // otherwise a failing chunk would lose those still pending.
        audioBuffer = pending.take();
        throw;
    }
}

std::string StreamingAsrUtils::decodeTokens(const std::vector<int>& ids, const Tokenizer& tokenizer) {
    return tokenizer.decode(ids);
}

}  // namespace aurivox
