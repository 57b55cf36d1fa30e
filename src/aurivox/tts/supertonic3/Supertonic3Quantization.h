#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace aurivox {

// The weight precisions of the Supertonic-3 vector-estimator variants. A value wraps one case
// and converts to it; equality and hashing follow the raw value. Pure; any thread.
class Supertonic3Quantization {
public:
    enum Case : std::uint8_t {
        int8,
        int6,
        int4,
    };

    constexpr Supertonic3Quantization(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // int8, int6, int4.
    static const std::array<Supertonic3Quantization, 3>& allCases();
    // "int8", "int6", "int4": the suffix of the variant's file names.
    std::string_view rawValue() const;
    // Exactly one of the three raw values ("INT8" is none).
    static std::optional<Supertonic3Quantization> fromRawValue(std::string_view rawValue);

private:
    Case value_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::Supertonic3Quantization> {
    std::size_t operator()(aurivox::Supertonic3Quantization quantization) const noexcept {
        return std::hash<std::string_view>{}(quantization.rawValue());
    }
};
