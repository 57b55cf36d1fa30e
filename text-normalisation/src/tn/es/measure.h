#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish written quantities with a unit for speech: "5 km" is "cinco kilometros", "1 km"
// "un kilometro", "1 mi" "una milla", "1,5 kg" "uno coma cinco kilogramos", "50%" "cincuenta por
// ciento". The unit is the longest symbol that ends the span; the number part holds only digits,
// separators, blanks that group thousands and full stops that do ("1.500 m"). Pure and
// thread-safe.
namespace veve::tn::es::measure {

std::optional<std::string> parse(std::string_view span);

// The name of a unit symbol for one ("kg": "kilogramo"), as a rate is per it ("3 €/kg"); none for
// a symbol the table does not have.
std::optional<std::string> unit_name(std::string_view symbol);

}  // namespace veve::tn::es::measure
