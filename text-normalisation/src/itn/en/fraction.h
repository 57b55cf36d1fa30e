#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spoken English fractions written as numerator/denominator ("three quarters" is 3/4, "one
// half" 1/2). Pure and thread-safe.
namespace veve::itn::en::fraction {

// A numerator of one or more words and a denominator word, plural unless the numerator is one
// ("three quarter" declines); "hundredths" and the larger denominators only in the plural.
std::optional<std::string> parse(std::string_view text);

}  // namespace veve::itn::en::fraction
