#include "tn/de/measure.h"

#include "text.h"
#include "tn/de/measure_units.h"
#include "tn/de/mod.h"
#include "tn/de/time.h"
#include "tn/measure_reading.h"

namespace veve::tn::de::measure {
namespace {

// One unit is "ein" or, before a feminine name, "eine": "ein kilometer", "eine meile",
// "minus ein grad celsius".
std::string count(std::string_view sign, int64_t value, const UnitInfo& unit) {
    return text::concat({sign, value == 1 ? std::string(one_before(unit.gender)) : number_to_words(value)});
}

constexpr measure_reading::NumberWords WORDS{
    .blanks = number_blanks::SPACES,
    .minus = "minus ",
    .separator = " komma ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
    .count = count,
    .full_stops_group = true,
};

}  // namespace

constinit const Lazy<UnitTable> UNITS{&unit_table::table_of<UNIT_ROWS>};

std::optional<std::string> parse(std::string_view span) {
    // A clock time with its clock word ("14.30 h") is a time, not a measure in hours.
    if (time::parse(span)) return std::nullopt;
    return measure_reading::parse(span, *UNITS, WORDS);
}

std::optional<std::string> unit_name(std::string_view symbol) {
    const auto unit = UNITS->find(symbol);
    if (unit == UNITS->end()) return std::nullopt;
    return std::string(unit->second.singular);
}

}  // namespace veve::tn::de::measure
