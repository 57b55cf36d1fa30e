#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish written fractions for speech: "1/2" is "un medio", "3/4" "tres cuartos", "1/3" "un
// tercio", "5/12" "cinco doceavos", "1/100" "un centesimo"; a whole number before one, "2 1/2",
// is "dos y medio". Pure and thread-safe.
namespace veve::tn::es::fraction {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::es::fraction
