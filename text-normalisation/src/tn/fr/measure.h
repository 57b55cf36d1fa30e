#pragma once

#include <optional>
#include <string>
#include <string_view>

// French written quantities with a unit for speech: "5 km" is "cinq kilometres", "1 t" "une
// tonne", "1,5 kg" "un virgule cinq kilogrammes".
namespace veve::tn::fr::measure {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::fr::measure
