#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The shapes of a written fraction, for the languages' fraction classes: "3/4", a whole number
// and a fraction ("2 1/2"), and the fraction signs alone or after a whole number ("¾", "2½").
// Pure and thread-safe.
namespace veve::tn::fraction_shape {

struct Fraction {
    std::optional<uint64_t> whole;
    uint64_t numerator = 0;
    uint64_t denominator = 0;
};

// The fraction the span writes: a numerator of up to six digits, a denominator of 2 to 1000000
// (none of them with a leading zero), and a whole number before it after a blank; a fraction
// sign may stand for the fraction. Anything else gives nothing.
std::optional<Fraction> read(std::string_view span);

// Whether the text holds a fraction sign ("½").
bool has_fraction_sign(std::string_view text);

// The fraction the span writes as digits and a slash ("¾" is "3/4", "2½" "2 1/2"); the span
// itself, trimmed, when it writes none.
std::string with_slash(std::string_view span);

}  // namespace veve::tn::fraction_shape
