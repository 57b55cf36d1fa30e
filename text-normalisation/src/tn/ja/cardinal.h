#pragma once

#include <optional>
#include <string>
#include <string_view>

// Japanese written integers for speech: "1,234" is "sen ni hyaku san juu yon", "-42" "mainasu yon
// juu ni". Spaces, commas, full stops and no-break spaces between the digits are dropped. A value
// of 10^16 or more has no words and declines. Pure and thread-safe.
namespace veve::tn::ja::cardinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::ja::cardinal
