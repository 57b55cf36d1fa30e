#pragma once

#include "itn/hi/cardinal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Spoken Hindi amounts of money written as a currency symbol and Devanagari digits: "दो सौ रुपये"
// becomes "₹२००", "दो रुपये पचास पैसे" "₹२.५०", "पचास पैसे" "p५०". The currency name follows an
// amount of at most nineteen words. Words are joined by single spaces. Pure and thread-safe.
namespace veve::itn::hi::money {

std::string process(std::string_view text);

// Number words from `start` followed by "पैसे" or "पैसा": the paise in Devanagari digits and the
// number of words taken, the paise word included.
std::optional<std::pair<std::string, size_t>> try_parse_paise(cardinal::Words words, size_t start);

}  // namespace veve::itn::hi::money
