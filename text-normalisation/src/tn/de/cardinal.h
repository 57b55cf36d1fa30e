#pragma once

#include <optional>
#include <string>
#include <string_view>

// German written integers for speech: "1.000" and "1 000" are "eintausend", "-5" is
// "minus fuenf". Full stops, blanks and no-break spaces are dropped, but a blank between digits
// must be followed by exactly three digits; a comma declines, and so does a value without words.
// Pure and thread-safe.
namespace veve::tn::de::cardinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::de::cardinal
