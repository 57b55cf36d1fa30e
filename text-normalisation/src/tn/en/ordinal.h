#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// English ordinals for speech. Pure and thread-safe.
namespace veve::tn::en::ordinal {

// The cardinal words with their last word made ordinal ("one hundred twenty three" is
// "one hundred twenty third"); a last word without an ordinal of its own takes "th"
// ("one quadrillionth"). The words are re-joined with single spaces; blank text comes back as
// it was.
std::string cardinal_to_ordinal(std::string_view words);

// The ordinal words of a value: cardinal_to_ordinal of number_to_words.
std::string number_to_ordinal_words(int64_t n);

// The written suffix a value takes: "th" for 11 to 13 in the last two digits, else "st", "nd" and
// "rd" for a last digit of 1, 2 and 3, else "th".
std::string_view expected_suffix(uint64_t n);

// A number in digits (commas allowed) with a lower-case suffix: "21st" is "twenty first". A
// suffix that does not fit the number is read as written: "1th" is "one th", "101nd"
// "one zero one nd".
std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::en::ordinal
