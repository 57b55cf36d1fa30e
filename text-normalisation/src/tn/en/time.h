#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// English clock times for speech: "10:05 p.m." is "ten oh five PM", "3pm EST" "three PM EST",
// "10:00" "ten o'clock", "1:02:03" "one hour two minutes and three seconds". Markers and zones
// are spoken in capitals. Pure and thread-safe.
namespace veve::tn::en::time {

std::optional<std::string> parse(std::string_view span);

// "ten o'clock" (minute 0, oclock set: no AM/PM marker follows; "sixteen hundred" for 13 to 24),
// "ten" (minute 0), "ten oh five", "ten thirty"; hour 0 "midnight" on the hour, else as twelve
// ("twelve oh five", with " AM" where oclock is set).
std::string spell_hour_minute(uint32_t hour, uint32_t minute, bool oclock);

// A clock text holding ":" (hours and minutes, or hours, minutes and seconds); o'clock is said
// for a whole hour when no AM/PM marker was found.
std::optional<std::string> spell_colon_time(std::string_view clock, bool marker_found);

// The text, trimmed, as a run of ASCII digits within the unsigned 32-bit range.
std::optional<uint32_t> parse_u32(std::string_view text);

}  // namespace veve::tn::en::time
