#pragma once

#include <optional>
#include <string>
#include <string_view>

// French written fractions for speech: "1/2" is "un demi", "1/3" "un tiers", "3/4" "trois
// quarts", "5/8" "cinq huitiemes"; a whole number before one, "2 1/2", is "deux et demi", "2 3/4"
// "deux et trois quarts". Pure and thread-safe.
namespace veve::tn::fr::fraction {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::fr::fraction
