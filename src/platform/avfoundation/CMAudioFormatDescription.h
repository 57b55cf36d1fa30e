#pragma once

#include <optional>

#include "platform/avfoundation/AudioStreamBasicDescription.h"

namespace platform::avfoundation {

// The format description a media sample buffer carries. Only audio descriptions hold a
// stream description; any other kind of media (made with the default constructor) has none.
class CMAudioFormatDescription {
public:
    CMAudioFormatDescription() = default;
    explicit CMAudioFormatDescription(const AudioStreamBasicDescription& description) : description_(description) {}

    // The stream's basic description, or nullptr when the description is not audio.
    const AudioStreamBasicDescription* streamBasicDescription() const { return description_ ? &*description_ : nullptr; }

private:
    std::optional<AudioStreamBasicDescription> description_;
};

}  // namespace platform::avfoundation
