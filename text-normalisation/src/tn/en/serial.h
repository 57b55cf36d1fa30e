#pragma once

#include <optional>
#include <string>
#include <string_view>

// Codes of letters, digits and a few symbols, for speech: letter runs as written, symbols as
// words, digit runs as a number or digit by digit ("B52" is "B fifty two", "X1234" "X one two
// three four", "COVID-19" "COVID-nineteen"); digits, a slash and one letter read "per"
// ("12/B" is "twelve per B"). Asked in the sentence search only. Pure and thread-safe.
namespace veve::tn::en::serial {

std::optional<std::string> parse(std::string_view span);

// Appends the words of one segment (the text between "-" and "/" separators) to out; false
// when a run read as a number does not fit a signed 64-bit value.
bool render_segment(std::string_view segment, std::string& out);

}  // namespace veve::tn::en::serial
