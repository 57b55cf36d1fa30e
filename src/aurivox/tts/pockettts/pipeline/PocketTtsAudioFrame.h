#pragma once

#include <optional>
#include <vector>

namespace aurivox::PocketTtsSynthesizer {

// One generation step's audio, as every PocketTTS frame stream delivers it.
struct AudioFrame {
    // Mono 24 kHz samples as the Mimi decoder returned them (1,920, 80 ms).
    std::vector<float> samples;
    // The step inside its chunk, from 0; restarts in every chunk.
    int frameIndex = 0;
    // The chunk the frame belongs to, from 0.
    int chunkIndex = 0;
    // The number of chunks of the text; the same on every frame of one stream.
    int chunkCount = 0;
    // Set by sessions only.
    std::optional<int> utteranceIndex;
};

}  // namespace aurivox::PocketTtsSynthesizer
