#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Japanese written clock times for speech: "12:30" (also with its 時 after it, "12:30時", said
// once) and "7時30分", with the irregular hour and minute readings (yo ji, ku ji, ippun, san
// juppun). Pure and thread-safe.
namespace veve::tn::ja::time {

// The hour reading alone for minute 0, else the hour and minute readings.
std::string format_time(uint32_t hour, uint32_t minute);

std::optional<std::string> parse_japanese_format(std::string_view span);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::ja::time
