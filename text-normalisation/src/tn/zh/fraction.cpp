/*
 * Puts into words the fraction that fraction_shape::read finds in the span, returning nothing when
 * it finds none and adding the whole number in front only when one was written.
 */
#include "tn/zh/fraction.h"

#include "text.h"
#include "tn/fraction_shape.h"
#include "tn/zh/mod.h"

namespace veve::tn::zh::fraction {

std::optional<std::string> parse(std::string_view span) {
    const std::optional<fraction_shape::Fraction> fraction = fraction_shape::read(span);
    if (!fraction) return std::nullopt;
    const std::string part =
        text::concat({unsigned_to_words(fraction->denominator), " fen zhi ", unsigned_to_words(fraction->numerator)});
    if (!fraction->whole) return part;
    return text::concat({unsigned_to_words(*fraction->whole), " you ", part});
}

}  // namespace veve::tn::zh::fraction
