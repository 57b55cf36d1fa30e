#pragma once

#include <optional>
#include <string>
#include <string_view>

// Japanese written fractions for speech, in romaji, the denominator first: "3/4" is "yon bun
// no san", "1/2" "ni bun no ichi"; a whole number before one, "2 1/2", is "ni to ni bun no
// ichi". Pure and thread-safe.
namespace veve::tn::ja::fraction {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::ja::fraction
