#pragma once

namespace aurivox {

// Which input a live stream comes from.
enum class AudioSource {
    microphone,
    system,
};

}  // namespace aurivox
