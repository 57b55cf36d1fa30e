#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace aurivox {

// Which search of the vocabulary rescorer proposed a candidate. Raw values "wordCentric",
// "termCentricSingleWord", "termCentricMultiWord" and "spotterRescue".
class CandidateOrigin {
public:
    enum Case : std::uint8_t {
        wordCentric,
        termCentricSingleWord,
        termCentricMultiWord,
        spotterRescue,
    };

    constexpr CandidateOrigin(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    std::string_view rawValue() const;
    // Exactly one of the raw values (letter case included); none for any other text.
    static std::optional<CandidateOrigin> fromRawValue(std::string_view text);
    static constexpr std::array<Case, 4> allCases{wordCentric, termCentricSingleWord, termCentricMultiWord,
                                                  spotterRescue};

private:
    Case value_;
};

}  // namespace aurivox

// Hashes the raw value.
template <>
struct std::hash<aurivox::CandidateOrigin> {
    std::size_t operator()(aurivox::CandidateOrigin v) const noexcept {
        return std::hash<std::string_view>{}(v.rawValue());
    }
};
