#pragma once

#include <optional>
#include <string>
#include <string_view>

// English quantities with a unit for speech: "5 km" is "five kilometers", "2.5 kg" "two point
// five kilograms", "10x20 m2" "ten by twenty square meters", "5 km/s" "five kilometers per
// second", "3.5-inch" "three point five inch". Whole numbers are spoken with "and"
// ("one hundred and five meters"). Pure and thread-safe; the unit table is built on first use.
namespace veve::tn::en::measure {

std::optional<std::string> parse(std::string_view span);

// The name of a unit symbol for one ("kg": "kilogram"), as a rate is per it ("3 €/kg"); none for
// a symbol the table does not have.
std::optional<std::string> unit_name(std::string_view symbol);

}  // namespace veve::tn::en::measure
