#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Spoken English clock times written out ("quarter past five" is 05:15, "ten to five" 04:50),
// with an optional a.m. or p.m. and an optional time zone. Pure and thread-safe.
namespace veve::itn::en::time {

std::optional<std::string> parse(std::string_view text);

// "07:05", then " " and the period when there is one, then " " and the zone.
std::string format_time(int64_t hour, int64_t minute, std::string_view period, std::string_view zone);

}  // namespace veve::itn::en::time
