#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/coreml/MLComputeUnits.h"

namespace aurivox {

// Weight precision of the Canary recognizer; chooses its encoder and decoder bundles and the
// units they run on. Raw values "int4", "fp16" and "int8".
class CanaryPrecision {
public:
    enum Case : std::uint8_t {
        int4,
        fp16,
        int8,
    };

    constexpr CanaryPrecision(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    std::string_view rawValue() const;
    // Exactly one of the three raw values (case-sensitive); none for any other text.
    static std::optional<CanaryPrecision> fromRawValue(std::string_view text);
    static constexpr std::array<Case, 3> allCases{int4, fp16, int8};

    // "EncoderInt4", "Encoder" or "EncoderInt8".
    std::string_view encoderStem() const;
    // "DecoderInt4", "Decoder" or "DecoderInt8".
    std::string_view decoderStem() const;
    // The units of the encoder and the decoder: CPU only for int8, else CPU and Neural Engine.
    platform::coreml::MLComputeUnits encoderDecoderComputeUnits() const;

private:
    Case value_;
};

}  // namespace aurivox
