#include "aurivox/tts/chatterbox/wisp/ChatterboxWispSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "aurivox/tts/chatterbox/detail/ChatterboxDraw.h"

namespace aurivox {

namespace {

constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

// The largest score, NaN ignored (minus infinity when none).
float largest(std::span<const float> scores) {
    float m = minusInfinity;
    for (const float score : scores) {
        if (score > m) m = score;
    }
    return m;
}

// exp(score - m) for every score that is neither minus infinity nor NaN, else 0; returns the
// sum in ascending id order.
float probabilities(std::span<const float> scores, std::vector<float>& p) {
    const float m = largest(scores);
    p.resize(scores.size());
    float z = 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const float score = scores[i];
        p[i] = (score == minusInfinity || std::isnan(score)) ? 0.0f : std::exp(score - m);
        z += p[i];
    }
    return z;
}

// Work arrays reused by every call on a thread, so a draw allocates nothing once warm.
struct Scratch {
    std::vector<float> copy;
    std::vector<float> p;
    std::vector<std::uint32_t> order;
    std::vector<char> flags;
};

Scratch& scratch() {
    thread_local Scratch instance;
    return instance;
}

void applyTopK(std::span<float> scores, std::int64_t topK, Scratch& work) {
    if (topK < 1 || topK >= static_cast<std::int64_t>(scores.size())) return;
    // The k-th largest score: a selection, not a sort. NaN orders below every number.
    work.copy.assign(scores.begin(), scores.end());
    for (float& score : work.copy) {
        if (std::isnan(score)) score = minusInfinity;
    }
    std::nth_element(work.copy.begin(), work.copy.begin() + (topK - 1), work.copy.end(), std::greater<float>());
    const float threshold = work.copy[static_cast<std::size_t>(topK - 1)];
    for (float& score : scores) {
        if (score < threshold) score = minusInfinity;
    }
}

void applyTopP(std::span<float> scores, float topP, Scratch& work) {
    if (!(topP < 1)) return;
    auto& p = work.p;
    const float z = probabilities(scores, p);
    // Only ids with some probability can reach the mass; those without come after them in the
    // stable order and lose their score once it is reached. Sorting by probability and then id
    // is the stable order of the ids.
    auto& order = work.order;
    order.clear();
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] > 0) order.push_back(static_cast<std::uint32_t>(i));
    }
    std::sort(order.begin(), order.end(),
              [&p](std::uint32_t a, std::uint32_t b) { return p[a] > p[b] || (p[a] == p[b] && a < b); });
    float cumulative = 0;
    std::size_t kept = order.size();
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        cumulative += p[order[rank]] / z;
        if (cumulative >= topP) {
            kept = rank + 1;
            break;
        }
    }
    if (kept == order.size() && !(cumulative >= topP)) return;  // never reached: nothing changes
    auto& keep = work.flags;
    keep.assign(scores.size(), 0);
    for (std::size_t rank = 0; rank < kept; ++rank) keep[order[rank]] = 1;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (!keep[i]) scores[i] = minusInfinity;
    }
}

void applyRepetitionPenalty(std::span<float> scores, std::span<const std::int64_t> generated, float penalty,
                            Scratch& work) {
    if (penalty == 1) return;
    auto& seen = work.flags;
    seen.assign(scores.size(), 0);
    for (const std::int64_t id : generated) {
        if (id < 0 || id >= static_cast<std::int64_t>(scores.size())) continue;
        const auto index = static_cast<std::size_t>(id);
        if (seen[index]) continue;
        seen[index] = 1;
        float& score = scores[index];
        if (!std::isfinite(score)) continue;
        score = score < 0 ? score * penalty : score / penalty;
    }
}

}  // namespace

std::int64_t ChatterboxWispSynthesizer::sample(std::span<float> logits, std::span<const std::int64_t> generated,
                                               float temperature, std::int64_t topK, float topP,
                                               float repetitionPenalty, SplitMix64& rng) {
    if (temperature > 0 && temperature != 1) {
        const float inverse = 1.0f / temperature;
        for (float& score : logits) score *= inverse;
    }
    Scratch& work = scratch();
    applyTopK(logits, topK, work);
    applyTopP(logits, topP, work);
    applyRepetitionPenalty(logits, generated, repetitionPenalty, work);

    auto& p = work.p;
    const float z = probabilities(logits, p);
    return detail::ChatterboxDraw::walk(p, z * static_cast<float>(rng.uniform()));
}

}  // namespace aurivox
