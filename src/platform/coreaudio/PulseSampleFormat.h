#pragma once

#include <cstddef>

namespace platform::coreaudio {

// The sample types the program reads from the audio server, in native byte order.
// `other` stands for everything else a device may run in (24-bit, 32-bit integers, A-law …).
enum class PulseSampleFormat { float32, int16, other };

// Bytes of one sample; 0 for `other`.
constexpr std::size_t bytesPerSample(PulseSampleFormat format) {
    switch (format) {
        case PulseSampleFormat::float32: return 4;
        case PulseSampleFormat::int16: return 2;
        case PulseSampleFormat::other: return 0;
    }
    return 0;
}

}  // namespace platform::coreaudio
