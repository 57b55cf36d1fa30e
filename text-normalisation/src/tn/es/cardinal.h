#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish written integers for speech: "1.000", "1,000" and "1 000" are "mil", "-12" is
// "menos doce". Separators are not told apart and are dropped, but a blank between digits must
// be followed by exactly three digits. A value without words declines. Pure and thread-safe.
namespace veve::tn::es::cardinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::es::cardinal
