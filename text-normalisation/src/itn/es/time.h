#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Spanish spoken clock times to their written form, the spoken article kept: "las tres y cuarto
// de la tarde" is "las 3:15 p.m.", "cuarto para las tres" "las 2:45", "las tres y media u t c más
// dos" "las 3:30 UTC+2". An hour word above 23 is no hour. Pure and thread-safe.
namespace veve::itn::es::time {

// The value of an hour word: "un", "una" and "uno" are 1, "cero" 0, else the number words; an
// hour above 23 gives nothing.
std::optional<int64_t> parse_hour_word(std::string_view word);

// The minutes said before an hour: "media" 30, "cuarto" and "un cuarto" 15, else the number words.
std::optional<int64_t> parse_minutes_before(std::string_view word);

// "{article} {hour}:{minutes:02}" (the minutes left out when 0 without a marker), then the marker
// and the offset after single spaces.
std::string format_time(std::string_view article, int64_t hour, int64_t minutes,
                        const std::optional<std::string>& marker, const std::optional<std::string>& offset);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::es::time
