#include "tn/es/fraction.h"

#include "text.h"
#include "tn/es/mod.h"
#include "tn/fraction_shape.h"

#include <array>

namespace veve::tn::es::fraction {
namespace {

constexpr std::array<std::string_view, 11> PARTS{"", "", "medio", "tercio", "cuarto", "quinto", "sexto", "septimo", "octavo", "noveno", "decimo"};

// The part of a whole the denominator names, in the singular: "medio", "tercio", "doceavo"
// ("-avo" after the number's words, an "a" of its tens dropped: "treintavo"), "centesimo".
std::string part_of(uint64_t denominator) {
    if (denominator < PARTS.size()) return std::string(PARTS[denominator]);
    if (denominator == 100) return "centesimo";
    if (denominator == 1000) return "milesimo";
    std::string words;
    for (const char c : unsigned_to_words(denominator))
        if (c != ' ') words += c;
    if (words.ends_with('a')) words.pop_back();
    return words + "avo";
}

// The number before the part: "un" for one, as before a masculine noun.
std::string count_of(uint64_t n) { return shorten_final_uno(unsigned_to_words(n)); }

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::optional<fraction_shape::Fraction> fraction = fraction_shape::read(span);
    if (!fraction || !is_spellable(fraction->numerator) || !is_spellable(fraction->denominator)) return std::nullopt;
    std::string part = part_of(fraction->denominator);
    if (fraction->numerator != 1) part += 's';
    if (!fraction->whole) return text::concat({count_of(fraction->numerator), " ", part});
    if (!is_spellable(*fraction->whole)) return std::nullopt;
    // "dos y medio", "tres y tres cuartos"
    const std::string whole = unsigned_to_words(*fraction->whole);
    if (fraction->numerator == 1 && fraction->denominator == 2) return text::concat({whole, " y medio"});
    return text::concat({whole, " y ", count_of(fraction->numerator), " ", part});
}

}  // namespace veve::tn::es::fraction
