#pragma once

#include <string>

namespace aurivox::PocketTtsSynthesizer {

// One piece of a text to speak, cleaned but not yet normalised. A chunk that continues a
// sentence cut inside is normalised without sentence shaping (no capital, closing period or
// padding).
struct TextChunk {
    std::string text;
    bool isMidSentence = false;

    bool operator==(const TextChunk&) const = default;
};

}  // namespace aurivox::PocketTtsSynthesizer
