#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// English telephone numbers for speech, group by group and digit by digit with a comma between
// groups: "(555) 123-456" is "five five five, one two three, four five six". Letter numbers
// written with hyphens keep their letters: "1-800-FLOWERS" is "one, eight hundred, FLOWERS".
// Seven digits or more are needed, with at least one separator; a final full stop is sentence
// punctuation and declines the span. Pure and thread-safe.
namespace veve::tn::en::telephone {

std::optional<std::string> parse(std::string_view span);

// The digit groups in order: a space, "(", ")", "-" or "." ends a group, other characters are
// skipped.
std::vector<std::string> split_phone_groups(std::string_view text);

// The group's digits as words joined by single spaces; other characters skipped.
std::string spell_digit_group(std::string_view group);

}  // namespace veve::tn::en::telephone
