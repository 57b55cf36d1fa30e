#pragma once

#include <cstdint>
#include <string_view>

#include "aurivox/tts/pockettts/assets/PocketTtsVoiceCacheSnapshot.h"

namespace aurivox::PocketTtsSynthesizer::detail {

// Checks that a voice's cache snapshot fits a model of `layers` layers and the 512-position
// cache, in this order: the layer count, the snapshot's length against the capacity (the message
// names the capacity as `capacityWording`), then every layer's float count (length x 2,048).
// Fails with PocketTTSError::processingFailed.
void checkVoiceSnapshot(const PocketTtsVoiceCacheSnapshot& snapshot, std::int64_t layers,
                        std::string_view capacityWording);

}  // namespace aurivox::PocketTtsSynthesizer::detail
