/*
 * Supplies the Spanish scale words, marks and number spellers with which the shared decimal reader
 * says a number.
 */
#include "tn/es/decimal.h"

#include "tn/decimal_reading.h"
#include "tn/es/mod.h"

#include <array>

namespace veve::tn::es::decimal {
namespace {

// Longer forms stand before those they contain: "1,5 mil millones" also ends in "millones", and
// "billones" begins with "billon".
constexpr std::array<std::string_view, 6> SCALE_WORDS{"billones", "billon", "mil millones", "millones", "millon", "mil"};

constexpr decimal_reading::DecimalWords WORDS{
    .scales = SCALE_WORDS,
    .minus = "menos ",
    .separator = " coma ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
    .full_stops_group = true,
};

}  // namespace

std::optional<std::string> parse(std::string_view span) { return decimal_reading::parse(span, WORDS); }

}  // namespace veve::tn::es::decimal
