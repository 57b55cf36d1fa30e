#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/assets/ChatterboxTables.h"

namespace aurivox::testing {

// What the generated flow and vocoder stand-ins of both Chatterbox engines make of the voice's
// prompt tokens and the speech tokens, with the generator's draws in the synthesis's order: one
// step per drawn token, the flow noise, the phases, the vocoder noise; then trimmed and faded as
// the synthesizers finish their samples.
inline std::vector<float> standInSamples(const ChatterboxTables::Voice& voice, const std::vector<std::int64_t>& speech,
                                         std::int64_t drawn, std::uint64_t seed, std::int64_t frameBucket) {
    const auto& prompt = voice.promptTokens;
    const auto p = static_cast<std::int64_t>(prompt.size());
    const auto s = static_cast<std::int64_t>(speech.size());
    SplitMix64 rng(seed);
    for (std::int64_t i = 0; i < drawn; ++i) rng.next();
    std::vector<float> band0;
    for (std::int64_t band = 0; band < 80; ++band) {
        for (std::int64_t frame = 0; frame < 2 * (p + s); ++frame) {
            const float value = rng.gaussian();
            if (band == 0) band0.push_back(value);
        }
    }
    const float pi = std::bit_cast<float>(0x40490FDAu);
    const float phase1 = (2.0f * static_cast<float>(rng.uniform())) * pi - pi;
    for (int i = 1; i < 8; ++i) rng.uniform();
    std::vector<float> tokens(prompt.begin(), prompt.end());
    tokens.insert(tokens.end(), speech.begin(), speech.end());
    const std::int64_t kept = 2 * s * 480;
    std::vector<float> samples;
    for (std::int64_t i = 0; i < frameBucket * 480; ++i) {
        const float noise = rng.gaussian();
        if (i >= kept) continue;
        const std::int64_t frame = 2 * p + i / 480;
        const float mel = band0[static_cast<std::size_t>(frame)] + 0.01f * tokens[static_cast<std::size_t>(frame / 2)] +
                          0.001f * static_cast<float>(s) + voice.embedding[0];
        samples.push_back(noise + mel + phase1);
    }
    for (std::size_t i = 0; i < 480; ++i) samples[i] = 0;
    for (std::size_t k = 0; k < 480; ++k) {
        samples[480 + k] *= (std::cos(static_cast<float>(k) * pi / -479.0f + pi) + 1.0f) * 0.5f;
    }
    return samples;
}

}  // namespace aurivox::testing
