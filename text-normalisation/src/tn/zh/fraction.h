#pragma once

#include <optional>
#include <string>
#include <string_view>

// Chinese written fractions for speech, in pinyin, the denominator first: "3/4" is "si fen zhi
// san"; a whole number before one, "2 1/2", is "er you er fen zhi yi". Pure and thread-safe.
namespace veve::tn::zh::fraction {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::zh::fraction
