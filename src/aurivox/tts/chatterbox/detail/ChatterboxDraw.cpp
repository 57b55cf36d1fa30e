/*
 * Turns a random threshold into an id by subtracting probabilities in turn.
 */
#include "aurivox/tts/chatterbox/detail/ChatterboxDraw.h"

namespace aurivox::detail::ChatterboxDraw {

std::int64_t walk(std::span<const float> probabilities, float r) {
    std::int64_t last = -1;
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        // The negated test also skips NaN, which would otherwise turn r into NaN.
        if (!(probabilities[i] > 0)) continue;
        r -= probabilities[i];
        if (r <= 0) return static_cast<std::int64_t>(i);
        last = static_cast<std::int64_t>(i);
    }
    return last >= 0 ? last : 0;
}

}  // namespace aurivox::detail::ChatterboxDraw
