#pragma once

#include <filesystem>
#include <vector>

namespace aurivox::bench {

// Twenty seconds of tone-coded audio for the recognizer's v3 test models, 16 kHz mono floats:
// a 0.4 s tone every 2 s, ten tokens (25, 200, 375, ...) in all. Made with sox in `folder`.
std::vector<float> toneCodedBlock(const std::filesystem::path& folder);

}  // namespace aurivox::bench
