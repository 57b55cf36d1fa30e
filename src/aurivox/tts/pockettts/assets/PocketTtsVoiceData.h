#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "aurivox/tts/pockettts/assets/PocketTtsVoiceCacheSnapshot.h"

namespace aurivox {

// One voice: either cloned prompt frames (audioPrompt and promptLength) or a cache snapshot of a
// built-in voice (cacheSnapshot).
struct PocketTtsVoiceData {
    // Cloned voice: promptLength frames of 1,024 conditioning values, frame by frame; empty for a
    // snapshot voice.
    std::vector<float> audioPrompt;
    // Cloned voice: 1 to 125 frames; 0 for a snapshot voice.
    std::int64_t promptLength = 0;
    // Snapshot voice; absent for a cloned one.
    std::optional<PocketTtsVoiceCacheSnapshot> cacheSnapshot;
};

}  // namespace aurivox
