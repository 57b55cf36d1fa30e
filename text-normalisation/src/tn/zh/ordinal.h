#pragma once

#include <optional>
#include <string>
#include <string_view>

// Chinese written ordinals for speech, "di" and the number words: the prefix form "第3" and the
// English suffix form "3rd" (any of "st", "nd", "rd", "th", lower case, not matched against the
// number). The number is above 0. Pure and thread-safe.
namespace veve::tn::zh::ordinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::zh::ordinal
