#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Spoken English clock times written out ("quarter past five" is 05:15, "ten to five" 04:50),
// with an optional a.m. or p.m. and an optional time zone. Pure and thread-safe.
namespace veve::itn::en::time {

std::optional<std::string> parse(std::string_view text);

// The clock of the sentence search, read the same for every hour: "H M" for an hour from one to
// twenty three (one or two words) and minutes from "oh one" ("o", "nought" and "zero" alike) to
// "fifty nine" ("ten thirty" is 10:30, "twenty two fifteen" 22:15, "sixteen oh five" 16:05);
// "M past H" with or without "minutes"; "quarter past H", "quarter to H" and "half past H",
// "a" before "quarter" included; then a.m. or p.m. and a zone as parse reads them (an hour above
// twelve takes no a.m. or p.m.). Whether a clock time is meant where the words stand is for the
// caller to tell; every other span is parse's.
std::optional<std::string> parse_clock(std::string_view text);

// The words of "H M" as parse_clock reads them: the hour from 1 to 23 and the minutes from 0 to
// 59, or nothing. Lower-case words, no period or zone.
std::optional<std::pair<int64_t, int64_t>> hour_and_minutes(std::span<const std::string_view> words);

// "07:05", then " " and the period when there is one, then " " and the zone.
std::string format_time(int64_t hour, int64_t minute, std::string_view period, std::string_view zone);

}  // namespace veve::itn::en::time
