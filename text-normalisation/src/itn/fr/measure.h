#pragma once

#include <optional>
#include <string>
#include <string_view>

// French spoken quantities with a unit as digits and the unit's symbol: "cinquante kilomètres par
// heure" is 50 km/h, "moins cinq degrés celsius" -5 °C, "deux virgule cinq kilogrammes" 2,5 kg,
// "douze pour cent" and "douze pourcent" 12 %.
namespace veve::itn::fr::measure {

std::optional<std::string> parse(std::string_view span);

// The written number of a quantity: "zero" and "zéro" 0, a "virgule" decimal, or whole number
// words grouped by threes (1 200).
std::optional<std::string> parse_number_value(std::string_view text);

}  // namespace veve::itn::fr::measure
