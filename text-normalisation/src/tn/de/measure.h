#pragma once

#include <optional>
#include <string>
#include <string_view>

// German written quantities with a unit for speech: "5 km" is "fuenf kilometer", "1 t"
// "eine tonne" (one agrees with the unit's gender), "1,5 kg" "eins komma fuenf kilogramm", "50%" "fuenfzig prozent". The unit is the
// longest symbol that ends the span; the number part holds only digits, separators and blanks
// that group thousands. Pure and thread-safe.
namespace veve::tn::de::measure {

std::optional<std::string> parse(std::string_view span);

// The name of a unit symbol for one ("kg": "kilogramm"), as a rate is per it ("3 €/kg"); none for
// a symbol the table does not have.
std::optional<std::string> unit_name(std::string_view symbol);

}  // namespace veve::tn::de::measure
