/*
 * Turns float samples into a complete WAV image in memory: it checks that the rate and size fit
 * the header, finds the peak, then writes header and samples through the little-endian helpers.
 * Both checks run before the buffer is allocated, so a rejected call builds nothing.
 */
#include "aurivox/shared/AudioWAV.h"

#include <cmath>
#include <cstring>

#include "aurivox/shared/AudioWAVError.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {

namespace {

constexpr double uint32Max = 4294967295.0;

void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Shifting the value, rather than copying its memory, gives the same byte order on any host: 36
// becomes 24 00 00 00 in hex.
void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The cast drops the fraction, so 0.5 becomes 16383 (from 16383.5) and -0.5 becomes -16383. NaN
// has to leave first, because converting it to an integer is undefined.
std::int16_t toInt16(float v) {
    if (!(v < 1.0f)) return 32767;  // also NaN
    return static_cast<std::int16_t>(std::max(v, -1.0f) * 32767.0f);
}

}  // namespace

std::vector<std::uint8_t> AudioWAV::data(std::span<const float> samples, double sampleRate, bool normalize) {
    // The byte rate (2 × rate) must fit its 32-bit field as well as the rate.
    if (!(sampleRate >= 0) || sampleRate * 2 > uint32Max)
        throw AudioWAVError(AudioWAVError::Kind::sampleRateOutOfRange,
                            "A WAV file cannot carry the sample rate " + platform::foundation::decimalText(sampleRate));
    // Counted in 64 bits so that the limit check sees the true size; the largest count that passes
    // is 2,147,483,629 samples.
    const std::uint64_t dataSize = std::uint64_t{2} * samples.size();
    if (dataSize + 36 > static_cast<std::uint64_t>(uint32Max))
        throw AudioWAVError(AudioWAVError::Kind::tooManySamples,
                            "A WAV file cannot hold " + std::to_string(samples.size()) + " samples");

    float peak = 0;
    for (const float v : samples)
        if (std::fabs(v) > peak) peak = std::fabs(v);
    // Silence has a peak of 0; dividing by it would give NaN, which toInt16 turns into full scale.
    const bool scale = normalize && peak > 0;

    std::vector<std::uint8_t> out(44 + dataSize);
    std::uint8_t* h = out.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 3 samples make a 50-byte file and store 42
    // here.
    put32(h + 4, static_cast<std::uint32_t>(36 + dataSize));
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, 1);
    put32(h + 24, static_cast<std::uint32_t>(sampleRate));
    put32(h + 28, static_cast<std::uint32_t>(sampleRate * 2));
    put16(h + 32, 2);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, static_cast<std::uint32_t>(dataSize));

    std::uint8_t* at = h + 44;
    for (const float v : samples) {
        // The unsigned cast keeps the two's complement bits, so -32767 is stored as 01 80 in hex.
        put16(at, static_cast<std::uint16_t>(toInt16(scale ? v / peak : v)));
        at += 2;
    }
    return out;
}

}  // namespace aurivox
