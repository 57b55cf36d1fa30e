#pragma once

#include <string_view>

// Tests on written numbers and spans that several Japanese classes share. Pure and thread-safe.
namespace veve::tn::ja {

// True when the text holds a comma and stands in comma groups of three digits: one to three
// digits, then groups of exactly three ("1,000", "12,345,678"). Such commas group digits and are
// no decimal separator.
bool is_comma_grouped(std::string_view digits);

// Whether any character of the text is white space (an electronic address holds none).
bool holds_white_space(std::string_view text);

// The integer part of a written number (everything before its first full stop), for the test
// above.
std::string_view before_full_stop(std::string_view number);

}  // namespace veve::tn::ja
