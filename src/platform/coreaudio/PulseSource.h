#pragma once

#include <cstdint>
#include <string>

#include "platform/coreaudio/PulseSampleFormat.h"

namespace platform::coreaudio {

// One input source of the audio server, as it describes itself.
struct PulseSource {
    std::uint32_t index = 0;   // the server's number for it; not kept across restarts
    std::string name;          // persistent identifier ("alsa_input.usb-…")
    std::string description;   // human-readable name
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;    // Hz, the source's own sample rate
    bool muted = false;
    bool isMonitor = false;    // a sink's monitor: it carries output, not a microphone
    std::string bus;           // "device.bus" ("usb", "bluetooth", "pci", …), empty when unset
    std::string formFactor;    // "device.form_factor" ("internal", "headset", …), empty when unset
    PulseSampleFormat format = PulseSampleFormat::other;  // the source's own sample type

    bool operator==(const PulseSource&) const = default;
};

}  // namespace platform::coreaudio
