#pragma once

#include <optional>
#include <string>
#include <string_view>

// Simple English equations for speech: "2+2=4" is "two plus two equals four", "x = y" "x
// equals y". A span without "=" is no equation. Pure and thread-safe.
namespace veve::tn::en::math {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::en::math
