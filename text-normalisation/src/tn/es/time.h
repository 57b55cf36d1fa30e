#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Spanish written clock times for speech: "14:30" is "catorce treinta", "9:00" "nueve en
// punto", "00:00" "medianoche" and "12:00" "mediodia". A clock word after the time ("14:30 h",
// "9:00 horas", and "14.30 h" with a full stop) is said once, after the time: "catorce treinta
// horas", "nueve horas". Hours run to 23 and minutes to 59. Pure and thread-safe.
namespace veve::tn::es::time {

// The words of a clock time, hour 0 to 23 and minute 0 to 59.
std::string format_time(uint32_t hour, uint32_t minute);

// The time with its clock word, the hour agreeing with it: "cero horas", "una hora",
// "veintiuna horas", "catorce treinta horas".
std::string clock_with_word(uint32_t hour, uint32_t minute);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::es::time
