#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// French written telephone numbers for speech, digit by digit in the groups the writer used:
// "06 12 34 56 78" is "zero six, un deux, trois quatre, cinq six, sept huit".
namespace veve::tn::fr::telephone {

std::optional<std::string> parse(std::string_view span);

// The runs of ASCII digits, in order: a group separator (space, "(", ")", "-", ".") ends a run,
// any other character is skipped without ending it. No run is empty.
std::vector<std::string> split_phone_groups(std::string_view text);

// The digit words of the group's ASCII digits, joined with single spaces.
std::string spell_digit_group(std::string_view group);

}  // namespace veve::tn::fr::telephone
