#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// German written clock times for speech: "14:30" and "14 Uhr 30" are "vierzehn uhr dreissig",
// "0:00" is "mitternacht" and "12:00" "mittag". Seconds are not read. Pure and thread-safe.
namespace veve::tn::de::time {

std::string format_time(uint32_t hour, uint32_t minute);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::de::time
