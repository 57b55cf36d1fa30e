#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// English abbreviations and tokens with a fixed spoken form ("Dr." is "doctor", "e.g." "for
// example", "401(k)" "four oh one k"), and capital initials with full stops ("U.S.A." is "USA").
// Pure and thread-safe.
namespace veve::tn::en::whitelist {

using Table = std::unordered_map<std::string_view, std::string_view>;

// From the written form, byte for byte (case and full stops count), to its spoken form. Built on
// first use, by one thread while concurrent first users wait, and read-only afterwards.
extern const Lazy<Table> WHITELIST;

std::optional<std::string> parse(std::string_view span);

// Two or more single capitals A to Z separated by full stops or spaces, with at least one full
// stop: the capitals joined ("J. R. R." is "JRR").
std::optional<std::string> merge_initials(std::string_view text);

}  // namespace veve::tn::en::whitelist
