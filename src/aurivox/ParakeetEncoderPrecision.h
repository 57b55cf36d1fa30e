#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace aurivox {

// Which encoder the version-3 TDT recognizer loads. Raw values "int8", "int8-v2", "int4".
class ParakeetEncoderPrecision {
public:
    enum Case : std::uint8_t {
        int8,
        int8V2,
        int4,
    };

    constexpr ParakeetEncoderPrecision(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    std::string_view rawValue() const;
    // Exactly one of the three raw values; none for any other text.
    static std::optional<ParakeetEncoderPrecision> fromRawValue(std::string_view text);
    static constexpr std::array<Case, 3> allCases{int8, int8V2, int4};

    // "Encoder.mlmodelc", "Encoder_v2.mlmodelc" or "EncoderInt4.mlmodelc".
    std::string_view encoderFileName() const;

private:
    Case value_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::ParakeetEncoderPrecision> {
    std::size_t operator()(aurivox::ParakeetEncoderPrecision p) const noexcept {
        return std::hash<int>{}(static_cast<int>(p));
    }
};
