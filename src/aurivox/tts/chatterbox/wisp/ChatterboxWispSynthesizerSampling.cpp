#include "aurivox/tts/chatterbox/wisp/ChatterboxWispSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

void applyTopK(std::span<float> scores, std::int64_t topK) {
    if (topK < 1 || topK >= static_cast<std::int64_t>(scores.size())) return;
    // The k-th largest score; a selection, not a sort. NaN orders below every number.
    std::vector<float> copy(scores.begin(), scores.end());
    const auto descending = [](float a, float b) {
        const float x = std::isnan(a) ? minusInfinity : a;
        const float y = std::isnan(b) ? minusInfinity : b;
        return x > y;
    };
    std::nth_element(copy.begin(), copy.begin() + (topK - 1), copy.end(), descending);
    const float threshold = copy[static_cast<std::size_t>(topK - 1)];
    for (float& score : scores) {
        if (score < threshold) score = minusInfinity;
    }
}

void applyTopP(std::span<float> scores, float topP, std::vector<float>& p) {
    if (!(topP < 1)) return;
    const float z = probabilities(scores, p);
    // Only ids with some probability can reach the mass; those without come after them in the
    // stable order and lose their score once it is reached.
    std::vector<std::uint32_t> order;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] > 0) order.push_back(static_cast<std::uint32_t>(i));
    }
    std::stable_sort(order.begin(), order.end(), [&p](std::uint32_t a, std::uint32_t b) { return p[a] > p[b]; });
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
    std::vector<char> keep(scores.size(), 0);
    for (std::size_t rank = 0; rank < kept; ++rank) keep[order[rank]] = 1;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (!keep[i]) scores[i] = minusInfinity;
    }
}

void applyRepetitionPenalty(std::span<float> scores, std::span<const std::int64_t> generated, float penalty) {
    if (penalty == 1) return;
    std::vector<char> seen(scores.size(), 0);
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
    applyTopK(logits, topK);
    std::vector<float> p;
    applyTopP(logits, topP, p);
    applyRepetitionPenalty(logits, generated, repetitionPenalty);

    const float z = probabilities(logits, p);
    float r = z * static_cast<float>(rng.uniform());
    std::int64_t last = -1;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!(p[i] > 0)) continue;
        r -= p[i];
        if (r <= 0) return static_cast<std::int64_t>(i);
        last = static_cast<std::int64_t>(i);
    }
    return last >= 0 ? last : 0;
}

}  // namespace aurivox
