/*
 * Reads a quantity and its unit as French words by handing the shared measure reader the lazily
 * built unit table and a set of French number callbacks.
 */
#include "tn/fr/measure.h"

#include "text.h"
#include "tn/fr/measure_units.h"
#include "tn/fr/mod.h"
#include "tn/measure_reading.h"

namespace veve::tn::fr::measure {
namespace {

// One before a feminine unit is "une": "une tonne", "moins une heure".
std::string count(std::string_view sign, int64_t value, const UnitInfo& unit) {
    // The general number words give the masculine "un" for 1, so a feminine unit needs this
    // branch; the sign arrives already worded and is only put in front.
    if (value == 1 && unit.gender == Gender::feminine) return text::concat({sign, "une"});
    return text::concat({sign, number_to_words(value)});
}

constexpr measure_reading::NumberWords WORDS{
    .blanks = number_blanks::SPACES_AND_APOSTROPHES,
    .minus = "moins ",
    .separator = " virgule ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = nullptr,
    .count = count,
};

}  // namespace

constinit const Lazy<UnitTable> UNITS{&unit_table::table_of<UNIT_ROWS>};

std::optional<std::string> parse(std::string_view span) { return measure_reading::parse(span, *UNITS, WORDS); }

std::optional<std::string> unit_name(std::string_view symbol) {
    const auto unit = UNITS->find(symbol);
    if (unit == UNITS->end()) return std::nullopt;
    return std::string(unit->second.singular);
}

}  // namespace veve::tn::fr::measure
