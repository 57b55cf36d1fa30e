#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "aurivox/Repo.h"

namespace aurivox {

// The two published Parakeet CTC model sets. Raw values "ctc110m" and "ctc06b".
class CtcModelVariant {
public:
    enum Case : std::uint8_t {
        ctc110m,
        ctc06b,
    };

    constexpr CtcModelVariant(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    std::string_view rawValue() const;
    // Exactly one of the raw values (case-sensitive); none for any other text.
    static std::optional<CtcModelVariant> fromRawValue(std::string_view text);
    static constexpr std::array<Case, 2> allCases{ctc110m, ctc06b};

    // "Parakeet CTC 110M (hybrid)" or "Parakeet CTC 0.6B (pure)".
    std::string_view displayName() const;
    // Repo::parakeetCtc110m or Repo::parakeetCtc06b.
    Repo repo() const;

private:
    Case value_;
};

}  // namespace aurivox

// Hashes the raw value.
template <>
struct std::hash<aurivox::CtcModelVariant> {
    std::size_t operator()(aurivox::CtcModelVariant v) const noexcept {
        return std::hash<std::string_view>{}(v.rawValue());
    }
};
