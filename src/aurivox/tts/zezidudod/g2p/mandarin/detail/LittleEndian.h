#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace aurivox::detail {

// Little-endian fields of the Mandarin data files, read and written byte by byte so the host's
// byte order never matters. Readers take an offset the caller has checked against the size.

inline std::uint16_t readU16LE(std::string_view data, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t readU32LE(std::string_view data, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4);

inline float readFloatLE(std::string_view data, std::size_t at) {
    return std::bit_cast<float>(readU32LE(data, at));
}

inline void appendU32LE(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The value narrowed to a float (IEEE rounding: beyond the float range, an infinity).
inline void appendFloatLE(std::string& out, double value) {
    appendU32LE(out, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
}

}  // namespace aurivox::detail
