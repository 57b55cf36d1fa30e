#pragma once

#include "Lazy.h"
#include "tn/hi/measure_units.h"

#include <optional>
#include <string>
#include <string_view>

// Hindi written measures for speech: a number and a unit symbol ("5 km" is "paanch kilometre",
// "2 hr" "do ghante"). A one-letter unit needs a space before it, any other a space or a digit;
// the longest symbol that reads wins. Commas in groups of three, or in Indian groups ("1,00,000"),
// group the digits; any other comma is the decimal separator. Pure and thread-safe; the table is
// built once on first use.
namespace veve::tn::hi::measure {

extern const Lazy<UnitTable> UNITS;

std::optional<std::string> parse(std::string_view span);

// The name of a unit symbol for one ("kg": "kilogram"), as a rate is per it ("3 €/kg"); none for
// a symbol the table does not have.
std::optional<std::string> unit_name(std::string_view symbol);

}  // namespace veve::tn::hi::measure
