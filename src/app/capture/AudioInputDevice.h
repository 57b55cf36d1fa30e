#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mirelo {

// One audio input, as the whole program names it: the recorder captures it, the controller
// remembers it, the settings window lists it.
struct AudioInputDevice {
    std::string uid;             // persistent: the audio server's source name
    std::string name;            // the source's description
    std::uint32_t deviceID = 0;  // the server's source index (not persistent); 0 for staged devices

    bool operator==(const AudioInputDevice&) const = default;
};

}  // namespace mirelo

template <>
struct std::hash<mirelo::AudioInputDevice> {
    std::size_t operator()(const mirelo::AudioInputDevice& device) const noexcept {
        std::size_t seed = std::hash<std::string>{}(device.uid);
        seed ^= std::hash<std::string>{}(device.name) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        seed ^= std::hash<std::uint32_t>{}(device.deviceID) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};
