#include "tn/de/fraction.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/mod.h"
#include "tn/de/ordinal.h"
#include "tn/fraction_shape.h"

namespace veve::tn::de::fraction {
namespace {

// "ein" for one before a denominator word, else the number.
std::string count_of(uint64_t n) { return n == 1 ? std::string("ein") : unsigned_to_words(n); }

// The denominator's word: "halb" ("halbe" after more than one), else the ordinal's stem and "el"
// ("drittel", "zwanzigstel").
std::string denominator_word(uint64_t denominator, uint64_t numerator) {
    if (denominator == 2) return numerator == 1 ? "halb" : "halbe";
    std::string word = ordinal::ordinal_word_ter(denominator);
    word.resize(word.size() - 2);
    return word + "el";
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::optional<fraction_shape::Fraction> fraction = fraction_shape::read(span);
    if (!fraction || !is_spellable(fraction->numerator) || !is_spellable(fraction->denominator)) return std::nullopt;
    const std::string part = text::concat({count_of(fraction->numerator), " ", denominator_word(fraction->denominator, fraction->numerator)});
    if (!fraction->whole) return part;
    if (!is_spellable(*fraction->whole)) return std::nullopt;
    // "zweieinhalb", "eineinhalb"
    if (fraction->numerator == 1 && fraction->denominator == 2) return text::concat({count_of(*fraction->whole), "einhalb"});
    return text::concat({unsigned_to_words(*fraction->whole), " und ", part});
}

}  // namespace veve::tn::de::fraction
