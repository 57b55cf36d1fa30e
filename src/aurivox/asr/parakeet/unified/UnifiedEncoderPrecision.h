#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace aurivox {

// Weight precision of the unified recognizer's encoders. Raw values "int8" (8-bit weights) and
// "fp16" (16-bit floats); the variant factory always asks for int8.
enum class UnifiedEncoderPrecision {
    int8,
    fp16,
};

// int8 and fp16, in that order.
inline constexpr std::array<UnifiedEncoderPrecision, 2> allUnifiedEncoderPrecisions{UnifiedEncoderPrecision::int8,
                                                                                    UnifiedEncoderPrecision::fp16};

constexpr std::string_view rawValue(UnifiedEncoderPrecision precision) noexcept {
    return precision == UnifiedEncoderPrecision::int8 ? "int8" : "fp16";
}

// The case of "int8" or "fp16"; none for any other text.
constexpr std::optional<UnifiedEncoderPrecision> unifiedEncoderPrecision(std::string_view raw) noexcept {
    if (raw == "int8") return UnifiedEncoderPrecision::int8;
    if (raw == "fp16") return UnifiedEncoderPrecision::fp16;
    return std::nullopt;
}

}  // namespace aurivox
