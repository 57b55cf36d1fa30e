#pragma once

#include <cstdint>
#include <string>

namespace aurivox::PocketTtsSynthesizer {

// A chunk's text in the shape the model expects, and how many frames to generate after the end
// of speech is detected (before the fixed extra frames).
struct NormalizedText {
    std::string text;
    std::int64_t framesAfterEos = 0;

    bool operator==(const NormalizedText&) const = default;
};

}  // namespace aurivox::PocketTtsSynthesizer
