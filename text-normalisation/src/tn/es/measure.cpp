#include "tn/es/measure.h"

#include "tn/es/measure_units.h"
#include "tn/es/mod.h"
#include "tn/es/money.h"
#include "tn/measure_reading.h"

namespace veve::tn::es::measure {
namespace {

// A count before its unit ends in "un": "un kilometro", "veintiun grados".
std::string count(std::string_view sign, int64_t value) {
    return money::apocope_uno(std::string(sign) + number_to_words(value));
}

constexpr measure_reading::NumberWords WORDS{
    .blanks = number_blanks::SPACES,
    .minus = "menos ",
    .separator = " coma ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
    .count = count,
};

}  // namespace

constinit const Lazy<UnitTable> UNITS{&unit_table::table_of<UNIT_ROWS>};

std::optional<std::string> parse(std::string_view span) { return measure_reading::parse(span, *UNITS, WORDS); }

}  // namespace veve::tn::es::measure
