#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// German written telephone numbers for speech, digit by digit and group by group:
// "+49 30 1234567" is "plus vier neun, drei null, eins zwei drei vier fuenf sechs sieben". A
// number grouped by thousands with full stops ("1.000.000") is a number, not a telephone number.
// Pure and thread-safe.
namespace veve::tn::de::telephone {

// The digit groups of a text: blanks, "(", ")", "-" and "." close a group, other characters
// are skipped.
std::vector<std::string> split_phone_groups(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::de::telephone
