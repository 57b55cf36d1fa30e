#pragma once

#include <optional>
#include <string>
#include <string_view>

// English decimals for speech: "3.14" is "three point one four", "1.5 million" "one point five
// million", "2 billion" "two billion", "1.5 K" "one point five K". A whole number without a
// quantity word is no decimal. Pure and thread-safe.
namespace veve::tn::en::decimal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::en::decimal
