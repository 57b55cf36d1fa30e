/*
 * Turns the running sample count into encoder windows. Every plan moves consumedSamples to its
 * end, so a caller with a backlog calls again until it gets none.
 */
#include "aurivox/asr/parakeet/unified/UnifiedStreamingWindower.h"

#include <algorithm>

namespace aurivox {

std::optional<UnifiedStreamingWindower::WindowPlan> UnifiedStreamingWindower::nextWindow(std::int64_t totalSamples,
                                                                                          bool isFinal) {
    if (finalFlushEmitted) return std::nullopt;
    std::int64_t step = config.chunkSamples();
    if (consumedSamples == 0) step += config.rightSamples();
    std::int64_t end = consumedSamples + step;
    if (totalSamples < end) {
        if (!isFinal) return std::nullopt;
        if (consumedSamples > totalSamples || totalSamples <= 0) return std::nullopt;
        end = totalSamples;
    }
    // With several steps of backlog a final call first returns full windows; only the one reaching
    // totalSamples sets the flag that ends planning.
    const bool last = isFinal && end >= totalSamples;
    if (last) finalFlushEmitted = true;
    const std::int64_t frame = config.frameSamples;
    const std::int64_t earliest = std::max<std::int64_t>(end - config.windowSamples(), 0);
    // Rounds up, so the window stays within windowSamples: with a frame of 1280, 3000 becomes
    // 3840.
    const std::int64_t start = (earliest + frame - 1) / frame * frame;
    consumedSamples = end;
    return WindowPlan{start, end, start / frame, last ? 0 : config.rightFrames};
}

}  // namespace aurivox
