#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Spoken English quantities with a unit ("five kilometers" is "5 km", "ten kilometers per hour"
// "10 km/h", "five square feet" "5 sq ft"). Pure and thread-safe.
namespace veve::itn::en::measure {

// One row of the unit table: the spoken form with one leading space, so that a match at the end
// of a text starts at a word boundary, and the unit symbol.
struct UnitMapping {
    std::string_view spoken;
    std::string_view symbol;
};

// The 90 rows in the order they are tried: the first row whose spoken form ends the text wins.
std::span<const UnitMapping> get_unit_mappings();

// The symbol of unit words: a row whose spoken form they equal, with or without its trailing
// "s" letters, else "second(s)", "minute(s)", "litre(s)" and "decimeter(s)"/"deci meter(s)".
std::optional<std::string> get_unit_symbol(std::string_view words);

// A number (optionally after "minus ") and a unit at the end, as (number text, unit symbol);
// `text` is lower case.
std::optional<std::pair<std::string, std::string>> parse_number_and_unit(std::string_view text);

std::optional<std::string> parse(std::string_view text);

}  // namespace veve::itn::en::measure
