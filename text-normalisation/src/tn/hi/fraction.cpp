/*
 * Words a fraction that fraction_shape::read has split into an optional whole number, a numerator
 * and a denominator. parse declines what read declines and sends a bare fraction straight to
 * part_of. With a whole number it tries the set words for a half, a quarter and three quarters
 * first, then falls back to "aur" and part_of.
 */
#include "tn/hi/fraction.h"

#include "text.h"
#include "tn/fraction_shape.h"
#include "tn/hi/mod.h"

namespace veve::tn::hi::fraction {
namespace {

std::string part_of(uint64_t numerator, uint64_t denominator) {
    if (numerator == 1 && denominator == 2) return "aadha";
    const std::string count = unsigned_to_words(numerator);
    if (denominator == 4) return text::concat({count, " chauthai"});
    if (denominator == 3) return text::concat({count, " tihaai"});
    return text::concat({count, " bata ", unsigned_to_words(denominator)});
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::optional<fraction_shape::Fraction> fraction = fraction_shape::read(span);
    if (!fraction) return std::nullopt;
    if (!fraction->whole) return part_of(fraction->numerator, fraction->denominator);
    const uint64_t whole = *fraction->whole;
    if (fraction->numerator == 1 && fraction->denominator == 2) {
        // "dedh" and "dhaai" already contain their whole number, so no number follows them.
        if (whole == 1) return "dedh";
        if (whole == 2) return "dhaai";
        return text::concat({"saadhe ", unsigned_to_words(whole)});
    }
    if (fraction->numerator == 1 && fraction->denominator == 4) return text::concat({"sava ", unsigned_to_words(whole)});
    // "paune" counts back from the next whole number: 5 3/4 passes 5 + 1 = 6.
    if (fraction->numerator == 3 && fraction->denominator == 4) return text::concat({"paune ", unsigned_to_words(whole + 1)});
    return text::concat({unsigned_to_words(whole), " aur ", part_of(fraction->numerator, fraction->denominator)});
}

}  // namespace veve::tn::hi::fraction
