#pragma once

#include <optional>
#include <string>
#include <string_view>

// French written quantities with a unit for speech: "5 km" is "cinq kilometres", "1 t" "une
// tonne", "1,5 kg" "un virgule cinq kilogrammes".
namespace veve::tn::fr::measure {

std::optional<std::string> parse(std::string_view span);

// The name of a unit symbol for one ("kg": "kilogramme"), as a rate is per it ("3 €/kg"); none for
// a symbol the table does not have.
std::optional<std::string> unit_name(std::string_view symbol);

}  // namespace veve::tn::fr::measure
