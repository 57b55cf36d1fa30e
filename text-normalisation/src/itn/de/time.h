#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// German spoken clock times with "Uhr": "vierzehn uhr dreißig" is "14:30 Uhr", "halb drei"
// "02:30 Uhr", "viertel vor drei" "02:45 Uhr", "zehn nach drei" "03:10 Uhr", "drei uhr" "3 Uhr".
// A day-period word ("abends") and a time zone spelled letter by letter at the end ("m e z") are
// carried over. Pure and thread-safe.
namespace veve::itn::de::time {

// The zone letters at the end of the text (at least two one-letter words, in a text of three
// words or more) and the text before them.
std::pair<std::string_view, std::optional<std::string>> extract_timezone(std::string_view text);

// A day-period word at the end ("mittags", "nachts", "morgens", "abends") and the text before it.
std::pair<std::string_view, std::optional<std::string_view>> extract_time_modifier(std::string_view text);

// An hour or minute count: "ein", "eine", "einer" and "eins" are 1, "null" 0, else number words.
std::optional<int64_t> parse_time_number(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::time
