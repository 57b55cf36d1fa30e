#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/coreml/MLComputeUnits.h"

namespace aurivox {

// Which SenseVoice encoder is loaded. Raw values "fp16", "int8" and "fp32".
class SenseVoiceEncoderPrecision {
public:
    enum Case : std::uint8_t {
        fp16,
        int8,
        fp32,
    };

    constexpr SenseVoiceEncoderPrecision(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    std::string_view rawValue() const;
    // Exactly one of the three raw values; none for any other text.
    static std::optional<SenseVoiceEncoderPrecision> fromRawValue(std::string_view text);
    static constexpr std::array<Case, 3> allCases{fp16, int8, fp32};

    // "SenseVoiceSmall", "SenseVoiceSmall_int8" or "SenseVoiceSmall_fp32".
    std::string_view encoderStem() const;
    // All units for the 32-bit float encoder, else CPU and Neural Engine.
    platform::coreml::MLComputeUnits encoderComputeUnits() const;

private:
    Case value_;
};

}  // namespace aurivox

// Hashes the raw value.
template <>
struct std::hash<aurivox::SenseVoiceEncoderPrecision> {
    std::size_t operator()(aurivox::SenseVoiceEncoderPrecision p) const noexcept {
        return std::hash<std::string_view>{}(p.rawValue());
    }
};
