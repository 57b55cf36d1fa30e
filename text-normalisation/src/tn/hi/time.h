#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Hindi written clock times for speech: "14:30" is "chaudah baj kar tees minat", "9:00" "nau
// baje", and the romanised forms "5 baje" and "5 baj kar 30 minat" (in any case). A clock word
// after a time ("9:00 baje", "9:00 बजे", "5 बजे") belongs to it and is said once. Pure and
// thread-safe.
namespace veve::tn::hi::time {

std::optional<std::string> parse(std::string_view span);

// "{hour} baje" on the full hour, "{hour} baj kar {minute} minat" otherwise.
std::string format_time(uint32_t hour, uint32_t minute);

}  // namespace veve::tn::hi::time
