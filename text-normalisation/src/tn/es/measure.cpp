#include "tn/es/measure.h"

#include "text.h"
#include "tn/es/measure_units.h"
#include "tn/es/mod.h"
#include "tn/es/money.h"
#include "tn/es/time.h"
#include "tn/measure_reading.h"

namespace veve::tn::es::measure {
namespace {

// A count before its unit ends in "un" ("un kilometro", "veintiun grados"), and one before a
// feminine unit is "una" ("una milla").
std::string count(std::string_view sign, int64_t value, const UnitInfo& unit) {
    if (value == 1 && unit.gender == Gender::feminine) return text::concat({sign, "una"});
    return money::apocope_uno(text::concat({sign, number_to_words(value)}));
}

constexpr measure_reading::NumberWords WORDS{
    .blanks = number_blanks::SPACES,
    .minus = "menos ",
    .separator = " coma ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
    .count = count,
    .full_stops_group = true,
};

}  // namespace

constinit const Lazy<UnitTable> UNITS{&unit_table::table_of<UNIT_ROWS>};

// "1" and the name of a feminine unit written out ("1 milla", "1 hora"): one is "una".
std::optional<std::string> one_before_feminine_name(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (!text.starts_with("1 ")) return std::nullopt;
    const std::string_view name = text.substr(2);
    for (const UnitRow& row : UNIT_ROWS) {
        if (row.info.gender == Gender::feminine && row.info.singular == name) return text::concat({"una ", name});
    }
    return std::nullopt;
}

std::optional<std::string> parse(std::string_view span) {
    // A clock time with its clock word ("14.30 h") is a time, not a measure in hours.
    if (time::parse(span)) return std::nullopt;
    if (auto answer = one_before_feminine_name(span)) return answer;
    return measure_reading::parse(span, *UNITS, WORDS);
}

std::optional<std::string> unit_name(std::string_view symbol) {
    const auto unit = UNITS->find(symbol);
    if (unit == UNITS->end()) return std::nullopt;
    return std::string(unit->second.singular);
}

}  // namespace veve::tn::es::measure
