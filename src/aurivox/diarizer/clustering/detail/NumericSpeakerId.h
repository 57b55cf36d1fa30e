#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace aurivox::detail {

// The number a speaker id stands for when the whole text is a base-10 64-bit signed integer:
// an optional single "+" or "-", then one or more ASCII digits and nothing else, the value in
// range ("007" is 7, "+3" is 3, "-2" is -2). None for anything else ("Speaker 1", "1.5",
// " 4", "+", "").
std::optional<std::int64_t> numericSpeakerId(std::string_view id);

}  // namespace aurivox::detail
