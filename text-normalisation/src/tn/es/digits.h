#pragma once

#include <cstddef>
#include <string_view>

// How the Spanish written classes read the blanks inside a written number.
namespace veve::tn::es::digits {

// The byte length of the blank that starts at `at` (a space, a no-break space or a narrow
// no-break space), or 0 when none starts there.
size_t blank_at(std::string_view text, size_t at);

// Whether every blank standing between two digits is followed by exactly three digits and then
// no further digit: "1 000" and "1 000 000" group thousands, "2 3" and "2020 5" are two numbers.
bool blanks_group_thousands(std::string_view text);

}  // namespace veve::tn::es::digits
