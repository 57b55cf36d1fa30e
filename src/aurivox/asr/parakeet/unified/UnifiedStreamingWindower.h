#pragma once

#include <cstdint>
#include <optional>

#include "aurivox/asr/parakeet/unified/UnifiedConfig.h"

namespace aurivox {

// Plans the streaming recognizer's windows. Each step takes `chunkSamples` of new audio (the
// first one also its look-ahead) and re-encodes up to one window of audio ending there: the
// left context, the chunk and the look-ahead. Stream sample and frame indices count from the
// start of the stream.
struct UnifiedStreamingWindower {
    struct WindowPlan {
        std::int64_t startSample;  // a multiple of frameSamples
        std::int64_t endSample;    // one past the window's last sample
        std::int64_t startFrame;   // startSample / frameSamples
        std::int64_t rightContextFrames;  // look-ahead frames not to decode yet; 0 in the final window

        friend bool operator==(const WindowPlan&, const WindowPlan&) = default;
    };

    UnifiedConfig config;
    std::int64_t consumedSamples = 0;  // where the last planned window ended
    std::int64_t decodedFrames = 0;    // frames decoded so far; advanced by the recognizer
    bool finalFlushEmitted = false;

    explicit UnifiedStreamingWindower(UnifiedConfig configuration) : config(configuration) {}

    // The next window due with `totalSamples` received, or none. Once the stream has ended one
    // last window reaches its end (even without new audio, so the held-back look-ahead is
    // decoded), unless the stream is empty; after it, nothing more.
    std::optional<WindowPlan> nextWindow(std::int64_t totalSamples, bool isFinal);
};

}  // namespace aurivox
