#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace aurivox::ModelNames::Sortformer {

// Weight precision of the Sortformer bundles; each lives in a sub folder of its own.
class ModelPrecision {
public:
    enum Case : std::uint8_t {
        fp16,
        palettized,
    };

    constexpr ModelPrecision(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // "fp16" or "palettized".
    std::string_view rawValue() const;
    static std::optional<ModelPrecision> fromRawValue(std::string_view text);
    static constexpr std::array<Case, 2> allCases{fp16, palettized};

    // "v3/fp16" or "v3/palettized".
    std::string_view subdirectory() const;

private:
    Case value_;
};

}  // namespace aurivox::ModelNames::Sortformer

template <>
struct std::hash<aurivox::ModelNames::Sortformer::ModelPrecision> {
    std::size_t operator()(aurivox::ModelNames::Sortformer::ModelPrecision p) const noexcept {
        return std::hash<int>{}(static_cast<int>(p));
    }
};
