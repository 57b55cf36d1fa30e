#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace aurivox {

// Float samples written out as a complete mono 16-bit PCM WAV file in memory (the canonical
// 44-byte header, then the samples, little-endian).
struct AudioWAV {
    // Samples map to 16 bits as min(max(v, −1), 1) × 32,767 truncated toward zero (≥ 1 and
    // NaN give 32,767; the lowest value written is −32,767). With `normalize` and a peak
    // above 0 every sample is first divided by the peak magnitude. Throws AudioWAVError for a
    // sample rate whose header fields do not fit in 32 bits (below 0, not a number, or a byte
    // rate of 2 × rate above 4,294,967,295) and for more samples than one file can hold.
    static std::vector<std::uint8_t> data(std::span<const float> samples, double sampleRate, bool normalize);
};

}  // namespace aurivox
