#pragma once

#include <optional>
#include <string>
#include <string_view>

// English ranges and pairs for speech: "mid-1990s" is "mid nineteen nineties", "5+3" "five plus
// three", "5x10" "five x ten", "$5-$10" "five dollars to ten dollars", "1990-95" "nineteen ninety
// to ninety five", "5-10 km" "five to ten kilometers", "5-10" "five - ten". Pure and thread-safe.
namespace veve::tn::en::range {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::en::range
