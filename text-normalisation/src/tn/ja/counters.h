#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Japanese counters after a number, in romaji: the counter's reading and the sound changes the
// number's last digit makes with it ("ikko", "san bon", "roppon", "happun", "jukkai"), one and
// two people ("hitori", "futari"), the months ("shi gatsu", "ku gatsu") and the days of a month
// ("tsuitachi", "hatsuka"). Pure and thread-safe.
namespace veve::tn::ja::counters {

// The counter that `text` begins with, in its written form ("人", "時間"), or none.
std::optional<std::string_view> counter_at(std::string_view text);

// The number with the counter, or none when the counter does not count that number (a month
// above 12, a day above 31).
std::optional<std::string> read(uint64_t value, std::string_view counter);

}  // namespace veve::tn::ja::counters
