#pragma once

#include <optional>
#include <string>
#include <string_view>

// Hindi written ordinals for speech: digits with "vaan", "veen", "th", "st", "nd" or "rd" right
// after them ("5th" is "paanchvaan", "21st" "ikkeesvaan"). One to ten have words of their own;
// the mark is not checked against the number. Pure and thread-safe.
namespace veve::tn::hi::ordinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::hi::ordinal
