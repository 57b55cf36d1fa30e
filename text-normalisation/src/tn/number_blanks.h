#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How the written classes of the European languages read the blanks inside a written number.
// Each language names the characters that count as a blank there.
namespace veve::tn::number_blanks {

using Blanks = std::span<const std::string_view>;

// A space, a no-break space or a narrow no-break space (German and Spanish).
inline constexpr std::array<std::string_view, 3> SPACES{" ", "\u00A0", "\u202F"};
// The spaces and the apostrophe, straight or curly (French: "1'000'000").
inline constexpr std::array<std::string_view, 5> SPACES_AND_APOSTROPHES{" ", "\u00A0", "\u202F", "'", "\u2019"};

// The byte length of the blank that starts at `at`, or 0 when none starts there.
size_t blank_at(std::string_view text, size_t at, Blanks blanks);

// Whether every blank standing between two digits is followed by exactly three digits and then
// no further digit, and stands after a group of one to three digits with no comma or full stop
// before it: "1 000" and "1 000 000" group thousands, "2 3", "2020 5", "1234 567" and
// "1,234 567" are two numbers.
bool blanks_group_thousands(std::string_view text, Blanks blanks);

// Whether the blanks of the text join one number: no blank, or a first group of one to three
// digits (a minus may stand in front) and after each blank a group of exactly three digits with
// no other mark ("1 234 567"), the last maybe with a decimal part after `decimal`, the language's
// decimal mark where it is given ("1 000,5"). A group of another length or holding a comma or a
// full stop elsewhere is a number of its own ("256 4,231", "2020 123", "1,5 000").
// With `indian`, the Indian grouping joins them too: a last group of three digits and before it
// groups of two, the first of one or two ("10 00 000").
bool blanks_join_one_number(std::string_view text, Blanks blanks, bool indian = false, char decimal = '\0');

// Whether the text is a whole number grouped by thousands with full stops: a first group of one
// to three digits, then groups of exactly three ("1.000", "-2.500.000"); a minus may stand in
// front. German and Spanish write thousands so, and such a full stop is never a decimal point.
bool full_stops_group_thousands(std::string_view text);

// Whether a comma or a full stop stands right before a blank: such a mark separates two numbers
// ("12, 15") and is never a thousands or decimal mark.
bool mark_before_blank(std::string_view text, Blanks blanks);

// The digits, commas and full stops of a number part with its blanks dropped; nothing when it
// holds any other character, no character at all, a blank between digits that does not group
// thousands, or a comma or full stop before a blank.
std::optional<std::string> number_characters(std::string_view part, Blanks blanks);

}  // namespace veve::tn::number_blanks
