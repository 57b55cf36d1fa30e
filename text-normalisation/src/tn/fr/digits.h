#pragma once

#include <cstddef>
#include <string_view>

// How the French written classes read the blanks inside a written number.
namespace veve::tn::fr::digits {

// The byte length of the blank that starts at `at` (a space, a no-break space, a narrow
// no-break space or an apostrophe, straight or curly), or 0 when none starts there.
size_t blank_at(std::string_view text, size_t at);

// Whether every blank standing between two digits is followed by exactly three digits and then
// no further digit: "1 000" and "1'000'000" group thousands, "2 3" and "2020 5" are two numbers.
bool blanks_group_thousands(std::string_view text);

}  // namespace veve::tn::fr::digits
