#include "tn/fr/fraction.h"

#include "text.h"
#include "tn/fr/mod.h"
#include "tn/fr/ordinal.h"
#include "tn/fraction_shape.h"

namespace veve::tn::fr::fraction {
namespace {

// The part the denominator names: "demi", "tiers", "quart", from five on the ordinal
// ("cinquieme"), with the plural's "s" after more than one ("trois quarts").
std::string part_of(uint64_t denominator, uint64_t numerator) {
    const bool plural = numerator > 1;
    if (denominator == 2) return plural ? "demis" : "demi";
    if (denominator == 3) return "tiers";
    if (denominator == 4) return plural ? "quarts" : "quart";
    std::string ordinal = ordinal::parse(std::to_string(denominator) + "e").value_or(unsigned_to_words(denominator));
    return plural ? ordinal + "s" : ordinal;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::optional<fraction_shape::Fraction> fraction = fraction_shape::read(span);
    if (!fraction) return std::nullopt;
    const std::string part = text::concat({unsigned_to_words(fraction->numerator), " ", part_of(fraction->denominator, fraction->numerator)});
    if (!fraction->whole) return part;
    if (fraction->numerator == 1 && fraction->denominator == 2) return text::concat({unsigned_to_words(*fraction->whole), " et demi"});
    return text::concat({unsigned_to_words(*fraction->whole), " et ", part});
}

}  // namespace veve::tn::fr::fraction
