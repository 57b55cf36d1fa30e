#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Chinese speech of telephone numbers: every digit on its own, the groups joined with ", ", a
// leading "+" spoken "jia" before the country code. At least seven digits and one separator.
// Pure and thread-safe.
namespace veve::tn::zh::telephone {

// The runs of digits between separators (space, "(", ")", "-", "."); other characters skipped.
std::vector<std::string> split_phone_groups(std::string_view text);
std::string spell_digit_group(std::string_view digits);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::zh::telephone
