/*
 * Speaks a written fraction by taking its parts from fraction_shape::read and wording the
 * denominator before the numerator, with a whole number joined in front by "to"; a denominator or
 * whole number of 10^16 or more declines.
 */
#include "tn/ja/fraction.h"

#include "text.h"
#include "tn/fraction_shape.h"
#include "tn/ja/mod.h"

namespace veve::tn::ja::fraction {

std::optional<std::string> parse(std::string_view span) {
    const std::optional<fraction_shape::Fraction> fraction = fraction_shape::read(span);
    if (!fraction || !is_spellable(fraction->denominator)) return std::nullopt;
    const std::string part =
        text::concat({unsigned_to_words(fraction->denominator), " bun no ", unsigned_to_words(fraction->numerator)});
    if (!fraction->whole) return part;
    if (!is_spellable(*fraction->whole)) return std::nullopt;
    return text::concat({unsigned_to_words(*fraction->whole), " to ", part});
}

}  // namespace veve::tn::ja::fraction
