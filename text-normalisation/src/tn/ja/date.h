#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Japanese written dates for speech: decades (1990s), kanji dates (2024年3月15日, and a month and
// its day without the year, 5月1日), English month names (March 15, 2024) and year/month/day
// digits (2024/03/05), with the irregular day readings (tsuitachi, futsuka, ...). No calendar
// check. Pure and thread-safe.
namespace veve::tn::ja::date {

std::string month_to_romaji(uint32_t month);
std::string day_to_romaji(uint32_t day);

std::optional<std::string> parse_japanese_date(std::string_view span);
std::optional<std::string> parse_english_month_date(std::string_view span);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::ja::date
