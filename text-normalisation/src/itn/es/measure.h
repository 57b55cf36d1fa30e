#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish spoken quantities with a unit as digits and the unit symbol: "cinco kilómetros" is
// "5 km", "dos kilómetros y medio" "2 1/2 km", "tres cuartos de kilómetro" "3/4 km", "dos coma
// cinco litros" "2,5 l", a range "entre cincuenta y sesenta por ciento" "entre 50 y 60 %"; and spoken sums: "dos más tres es igual a cinco" is "2 + 3 = 5". Pure
// and thread-safe.
namespace veve::itn::es::measure {

std::optional<std::string> parse(std::string_view span);

// The sentence search's form: a lone "un" or "una" before a unit of time is the article
// ("necesito un minuto", "espera un segundo", "dentro de una hora"), not a quantity of one.
std::optional<std::string> parse_in_sentence(std::string_view span);

}  // namespace veve::itn::es::measure
