#pragma once

#include <optional>
#include <string>
#include <string_view>

// English whole numbers for speech, with "and": "1,234" is "one thousand two hundred and thirty
// four", "-7" "minus seven". A digit string of five digits or more, or with a leading zero, is
// read digit by digit ("007" is "zero zero seven") unless it is negative or has commas. Every
// 128-bit value has words. Pure and thread-safe.
namespace veve::tn::en::cardinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::en::cardinal
