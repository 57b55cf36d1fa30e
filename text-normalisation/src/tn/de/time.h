#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// German written clock times for speech: "14:30" and "14 Uhr 30" are "vierzehn uhr dreissig",
// "0:00" is "mitternacht" and "12:00" "mittag". A clock word after the time ("9:00 Uhr",
// "14.30 h") belongs to it and is said once, in its place ("neun uhr", "vierzehn uhr dreissig");
// the hour and two-digit minutes with a full stop between them are a time only so. Seconds are
// not read. Pure and thread-safe.
namespace veve::tn::de::time {

std::string format_time(uint32_t hour, uint32_t minute);

// The time said with its clock word: "null uhr", "zwoelf uhr", "vierzehn uhr dreissig".
std::string clock_with_word(uint32_t hour, uint32_t minute);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::de::time
