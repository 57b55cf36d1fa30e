#pragma once

#include <functional>
#include <span>
#include <vector>

#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"
#include "aurivox/shared/AudioConverter.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"

namespace aurivox {

// The mechanical steps of streaming, offered to any engine: buffering converted audio,
// clearing the shared state, flushing what is left at the end of a stream, and turning token
// ids into text. Stateless; every operation works on the caller's own buffers.
class StreamingAsrUtils {
public:
    using ChunkRunner = std::function<void(std::span<const float> chunk)>;

    StreamingAsrUtils() = delete;

    // The buffer converted with AudioConverter::resampleBuffer and appended to `samples`. On a
    // conversion failure the error passes on and `samples` is unchanged.
    static void appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer, const AudioConverter& converter,
                            std::vector<float>& samples);

    // Empties both lists and sets the counter to 0.
    static void resetSharedState(std::vector<float>& audioBuffer, std::vector<int>& accumulatedTokenIds,
                                 int& processedChunks);

    // The end of a stream. Nothing pending: false, and `processChunk` is not called. Otherwise
    // every whole chunk of `chunkSamples` pending is processed in order, then the rest (if any)
    // padded with zeros to one chunk, so nothing appended is dropped; the buffer is then empty
    // and the result true. A failing chunk passes its error on: the chunks before it are gone
    // from the buffer, the failing one (padded, when it was the rest) and those after it stay.
    // std::invalid_argument for a chunk length below 1.
    static bool processRemainingAudio(std::vector<float>& audioBuffer, int chunkSamples, const ChunkRunner& processChunk);

    // The pieces of the ids in order (ids without one skipped), each "▁" a space, spaces and
    // tabs trimmed at both ends; the same text as Tokenizer::decode.
    static std::string decodeTokens(const std::vector<int>& ids, const Tokenizer& tokenizer);
};

}  // namespace aurivox
