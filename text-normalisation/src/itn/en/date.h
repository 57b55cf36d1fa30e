#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Spoken English dates written out: quarters ("first quarter of twenty twenty four" is Q1 2024),
// eras (500BC), decades (1990s), day and month phrases, month and year, and bare years. Pure
// and thread-safe.
namespace veve::itn::en::date {

std::optional<std::string> parse(std::string_view text);

// The month name the lower-case word is ("january" to "december"), or nothing.
std::optional<std::string_view> find_month(std::string_view word);

// A spoken year in lower case: "two thousand (and) n", "one thousand n", a century word with
// "oh n", "o n" or n below 100 ("nineteen eighty four"), else any number from 100 to 9999.
std::optional<int64_t> parse_year_number(std::string_view text);

// "twenty" and a tens word, the year of two two-digit groups that parse leaves out ("twenty
// twenty" is 2020, "twenty thirty" 2030), and "ten", "eleven" or "twelve" and a group of ten to
// ninety nine ("ten sixty six" is 1066). Only the sentence search asks it, the second kind only
// where the words before make it a year: in running speech such a pair is a year, while parse
// alone still gives it nothing.
std::optional<std::string> parse_two_group_year(std::string_view text);

}  // namespace veve::itn::en::date
