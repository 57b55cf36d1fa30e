#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace aurivox {

// Weight precision of the Paraformer recognizer's encoder and decoder. Raw values "fp16" and
// "int8".
class ParaformerPrecision {
public:
    enum Case : std::uint8_t {
        fp16,
        int8,
    };

    constexpr ParaformerPrecision(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    std::string_view rawValue() const;
    // Exactly "fp16" or "int8"; none for any other text (upper case included).
    static std::optional<ParaformerPrecision> fromRawValue(std::string_view text);
    static constexpr std::array<Case, 2> allCases{fp16, int8};

private:
    Case value_;
};

}  // namespace aurivox
