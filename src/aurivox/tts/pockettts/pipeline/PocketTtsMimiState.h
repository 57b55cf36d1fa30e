#pragma once

#include <map>
#include <string>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox::PocketTtsSynthesizer {

// The Mimi decoder's streaming state between frames, by state-input name. The arrays are shared
// and are replaced by the decoder's outputs after every frame, never copied.
struct MimiState {
    std::map<std::string, platform::coreml::MLMultiArrayPtr> tensors;
};

}  // namespace aurivox::PocketTtsSynthesizer
