#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace aurivox {

// How much audio one pass of the Chatterbox Wisp engine can produce: the flow model's token
// slots and the vocoder's mel frames. The extended capacity uses the longer flow and vocoder
// models. A value wraps one case and converts to it; equality and hashing follow the case.
class ChatterboxWispOutputCapacity {
public:
    enum Case : std::uint8_t {
        standard,
        extended,
    };

    constexpr ChatterboxWispOutputCapacity(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // Both cases, standard first.
    static constexpr std::array<Case, 2> allCases{standard, extended};

    // "standard" or "extended".
    std::string_view rawValue() const;
    // Exactly one of the two raw values (case-sensitive).
    static std::optional<ChatterboxWispOutputCapacity> fromRawValue(std::string_view rawValue);

    // Token slots of the flow model: 500 or 1,000.
    std::int64_t flowTokenBucket() const { return value_ == extended ? 1000 : 500; }
    // Mel frames of the vocoder: 1,000 or 2,000.
    std::int64_t melFrameBucket() const { return value_ == extended ? 2000 : 1000; }

    // The speech tokens that still fit into the flow bucket once the voice's prompt tokens and
    // the three trailing silence tokens are placed; never negative.
    std::int64_t generationBudget(std::int64_t promptTokens) const;

private:
    Case value_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::ChatterboxWispOutputCapacity> {
    std::size_t operator()(aurivox::ChatterboxWispOutputCapacity capacity) const noexcept {
        return std::hash<int>{}(static_cast<int>(static_cast<aurivox::ChatterboxWispOutputCapacity::Case>(capacity)));
    }
};
