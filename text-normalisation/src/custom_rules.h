#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The host's own fixed replacements for the inverse direction: a spoken form and the written form
// that stands for it. One list for the whole process, empty at start and never saved. Every
// function may be called from any thread: lookups and counts share the list's lock, changes
// hold it alone, and a lookup sees the list wholly before or wholly after a change.
namespace veve::custom_rules {

// Lower-cases the spoken form (full Unicode lower-casing, no trimming). A key already held gets
// the new written form in its old place; a new key goes to the end. The written form is kept
// exactly as given.
void add_rule(std::string_view spoken, std::string_view written);

// Removes every rule whose key equals the lower-cased spoken form; true when one went.
bool remove_rule(std::string_view spoken);

void clear_rules();

size_t rule_count();

// The written form of the first rule whose key equals the span lower-cased and then trimmed of
// white space, byte for byte; nothing without one. A key that begins or ends with white space
// therefore never matches, and the empty key matches an empty or blank span.
std::optional<std::string> parse(std::string_view span);

}  // namespace veve::custom_rules
