#pragma once

#include <optional>
#include <string>
#include <string_view>

// Hindi written ordinals for speech: digits with a mark right after them, in Devanagari ("5वां",
// "5वीं", "5वें", "1ला", "3रा", "4था", "6ठा") or romanised ("vaan", "veen", "th", "st", "nd", "rd"):
// "5वां" is "paanchvaan", "5वीं" "paanchveen", "3री" "teesri", "21st" "ikkeesvaan". The mark gives
// the gender (masculine, feminine, or the oblique "-e"); one to four have words of their own. The
// mark is not checked against the number. Pure and thread-safe.
namespace veve::tn::hi::ordinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::hi::ordinal
