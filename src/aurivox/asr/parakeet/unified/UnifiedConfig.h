#pragma once

#include <cstdint>
#include <string>

namespace aurivox {

// The geometry of one Parakeet Unified model configuration. A streaming window holds
// `leftFrames` encoder frames of left context, `chunkFrames` new frames and `rightFrames`
// frames of look-ahead; one encoder frame is `frameSamples` samples (80 ms at 16 kHz) and
// eight 10 ms mel frames.
struct UnifiedConfig {
    std::int64_t leftFrames;
    std::int64_t chunkFrames;
    std::int64_t rightFrames;
    std::int64_t sampleRate;
    std::int64_t frameSamples;
    std::int64_t melFeatures;
    std::int64_t decoderLayers;
    std::int64_t decoderHidden;
    std::int64_t blankIdx;
    std::int64_t maxSymbolsPerFrame;

    // "<left>_<chunk>_<right>", the streaming encoder's file-name suffix ("70_13_13").
    std::string contextSuffix() const;
    // (left + chunk + right) × frameSamples.
    std::int64_t windowSamples() const { return (leftFrames + chunkFrames + rightFrames) * frameSamples; }
    std::int64_t chunkSamples() const { return chunkFrames * frameSamples; }
    std::int64_t rightSamples() const { return rightFrames * frameSamples; }
    // (chunk + right) × frameSamples × 1000 / sampleRate, truncated.
    std::int64_t latencyMs() const { return (chunkFrames + rightFrames) * frameSamples * 1000 / sampleRate; }

    // The published presets: 70 frames of left context, 16 kHz, 1280-sample frames, 128 mel
    // bins, a 2 × 640 decoder state, blank 1024 and at most ten symbols per frame; chunk and
    // look-ahead 13/13, 7/7, 7/1 (one frame of look-ahead only) and 2/2. The offline preset
    // has 13/13, which the offline recognizer does not read.
    static UnifiedConfig latency2080ms();
    static UnifiedConfig latency1120ms();
    static UnifiedConfig latency640ms();
    static UnifiedConfig latency320ms();
    static UnifiedConfig offline15s();

    friend bool operator==(const UnifiedConfig&, const UnifiedConfig&) = default;
};

}  // namespace aurivox
