/*
 * Supplies the Hindi number words, comma rule and unit table with which the shared
 * measure_reading::parse reads a span. unit_name looks in the same table, so a rate and a plain
 * measure share their unit names.
 */
#include "tn/hi/measure.h"

#include "ascii.h"
#include "tn/hi/mod.h"
#include "tn/measure_reading.h"

#include <vector>

namespace veve::tn::hi::measure {
namespace {

// One to three digits and groups of three ("12,345,678"), or one or two digits, groups of two and
// a last group of three ("12,34,567").
bool comma_grouped(std::string_view integer) {
    const std::vector<std::string_view> groups = ascii::split(integer, ',');
    // Any other size of last group, as in "2,5", leaves the comma to be read as the decimal
    // separator.
    if (groups.size() < 2 || groups.back().size() != 3) return false;
    for (const std::string_view group : groups) {
        if (!ascii::is_digits(group)) return false;
    }
    const size_t first = groups.front().size();
    bool thousands = first <= 3;
    bool indian = first <= 2;
    // Only the middle groups can tell the two styles apart once the first fits both: in "1,00,000"
    // the "00" rules out thousands and keeps indian.
    for (size_t i = 1; i + 1 < groups.size(); ++i) {
        thousands = thousands && groups[i].size() == 3;
        indian = indian && groups[i].size() == 2;
    }
    return thousands || indian;
}

constexpr measure_reading::NumberWords WORDS{
    .blanks = number_blanks::SPACES,
    .minus = "rhin ",
    .separator = " dashmlav ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = nullptr,
    .count = nullptr,
    .comma_grouped = comma_grouped,
};

}  // namespace

constinit const Lazy<UnitTable> UNITS{&unit_table::table_of<UNIT_ROWS>};

std::optional<std::string> parse(std::string_view span) { return measure_reading::parse(span, *UNITS, WORDS); }

std::optional<std::string> unit_name(std::string_view symbol) {
    const auto unit = UNITS->find(symbol);
    if (unit == UNITS->end()) return std::nullopt;
    return std::string(unit->second.singular);
}

}  // namespace veve::tn::hi::measure
