/*
 * Turns one step's logits into a token id by passing them through a chain of filters and drawing
 * from what is left. The penalty and temperature rewrite the caller's logits in place; from the
 * softmax on, the work happens in a local vector p, which the filters zero in part and then
 * rescale to a sum of one. The generator is stepped once, at the very end.
 */
#include "aurivox/tts/chatterbox/multilingual/ChatterboxSynthesizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "aurivox/tts/chatterbox/detail/ChatterboxDraw.h"

namespace aurivox {

namespace {

void applyRepetitionPenalty(std::span<float> logits, std::span<const std::int64_t> generated, float penalty) {
    if (penalty == 1) return;
    std::vector<char> seen(logits.size(), 0);
    for (const std::int64_t id : generated) {
        if (id < 0 || id >= static_cast<std::int64_t>(logits.size())) continue;
        const auto index = static_cast<std::size_t>(id);
        if (seen[index]) continue;
        seen[index] = 1;
        float& logit = logits[index];
        // Both branches make the id less likely: with penalty 2 a logit of 3 drops to 1.5 and one
        // of -3 drops to -6. Dividing a negative logit would raise it instead.
        logit = logit < 0 ? logit * penalty : logit / penalty;
    }
}

float sum(const std::vector<float>& values) {
    float total = 0;
    for (const float value : values) total += value;
    return total;
}

void divide(std::vector<float>& values, float by) {
    for (float& value : values) value /= by;
}

// Keeps the most probable ids until their mass reaches topP. Only ids with some probability are
// ordered: the others come after them in the stable order and are zero already. Each key packs
// the probability's bits (inverted, so higher probabilities sort first) over the id, so one sort
// of plain integers gives the stable order.
void applyTopP(std::vector<float>& p, float topP) {
    std::vector<std::uint64_t> keys;
    keys.reserve(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] > 0) keys.push_back((static_cast<std::uint64_t>(~std::bit_cast<std::uint32_t>(p[i])) << 32) | i);
    }
    std::sort(keys.begin(), keys.end());
    // With p = 0.5, 0.3, 0.2 and topP 0.7 the sum reaches 0.8 at the second rank, so two ids stay
    // and become 0.625 and 0.375. If rounding keeps the sum below topP, every id stays.
    float cumulative = 0;
    std::size_t kept = keys.size();
    for (std::size_t rank = 0; rank < keys.size(); ++rank) {
        cumulative += p[keys[rank] & 0xFFFFFFFFu];
        if (cumulative >= topP) {
            kept = rank + 1;
            break;
        }
    }
    for (std::size_t rank = kept; rank < keys.size(); ++rank) p[keys[rank] & 0xFFFFFFFFu] = 0;
    if (cumulative > 0) divide(p, cumulative);
}

}  // namespace

std::int64_t ChatterboxSynthesizer::sample(std::span<float> logits, std::span<const std::int64_t> generated,
                                           float temperature, float repetitionPenalty, float minP, float topP,
                                           SplitMix64& rng) {
    applyRepetitionPenalty(logits, generated, repetitionPenalty);
    if (temperature != 1) {
        // Zero and negative temperatures land on the floor too, which makes the draw all but
        // greedy.
        const float t = temperature <= 1e-6f ? 1e-6f : temperature;
        const float inverse = 1.0f / t;
        for (float& logit : logits) logit *= inverse;
    }

    // Subtracting the largest logit caps the exponent at 0, so exp cannot overflow for finite
    // logits.
    float m = -std::numeric_limits<float>::infinity();
    for (const float logit : logits) m = std::max(m, logit);
    std::vector<float> p(logits.size());
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = std::exp(logits[i] - m);
    divide(p, sum(p));

    if (minP > 0) {
        float pmax = 0;
        for (const float value : p) pmax = std::max(pmax, value);
        const float threshold = minP * pmax;
        for (float& value : p) {
            if (value < threshold) value = 0;
        }
        // A minP above 1 zeroes every value; the check then avoids dividing by zero.
        const float remaining = sum(p);
        if (remaining > 0) divide(p, remaining);
    }
    if (topP < 1) applyTopP(p, topP);

    return detail::ChatterboxDraw::walk(p, static_cast<float>(rng.uniform()));
}

}  // namespace aurivox
