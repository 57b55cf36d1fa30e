#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Hindi written telephone numbers for speech, read digit by digit and group by group: "+91 98765
// 43210" is "plus nau ek, nau aath saat chhah paanch, chaar teen do ek shunya". At least seven
// digits and one separator (space, "(", ")", "-", "."); a decimal ("3.141592") is a number, not a
// telephone number. Pure and thread-safe.
namespace veve::tn::hi::telephone {

std::optional<std::string> parse(std::string_view span);

// The digit groups: each separator closes a group, separators in a row make no empty group.
std::vector<std::string> split_phone_groups(std::string_view text);

// The digit words of a group between single spaces.
std::string spell_digit_group_hi(std::string_view group);

}  // namespace veve::tn::hi::telephone
