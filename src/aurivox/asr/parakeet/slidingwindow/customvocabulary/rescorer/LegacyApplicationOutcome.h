#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace aurivox {

// What became of one candidate of the vocabulary rescorer. Raw values "applied",
// "rejectedByComparison", "unavailableEvidence" and "supersededByOverlap".
class LegacyApplicationOutcome {
public:
    enum Case : std::uint8_t {
        applied,
        rejectedByComparison,
        unavailableEvidence,
        supersededByOverlap,
    };

    constexpr LegacyApplicationOutcome(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    std::string_view rawValue() const;
    // Exactly one of the raw values (letter case included); none for any other text.
    static std::optional<LegacyApplicationOutcome> fromRawValue(std::string_view text);
    static constexpr std::array<Case, 4> allCases{applied, rejectedByComparison, unavailableEvidence,
                                                  supersededByOverlap};

private:
    Case value_;
};

}  // namespace aurivox

// Hashes the raw value.
template <>
struct std::hash<aurivox::LegacyApplicationOutcome> {
    std::size_t operator()(aurivox::LegacyApplicationOutcome v) const noexcept {
        return std::hash<std::string_view>{}(v.rawValue());
    }
};
