#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// A language's table of fixed written forms and their spoken forms, looked up for a whole
// trimmed span, byte for byte and case-sensitively. Pure and thread-safe.
namespace veve::tn::whitelist_table {

using Table = std::unordered_map<std::string_view, std::string_view>;

// The spoken form of the trimmed span, or nothing when it is no key.
std::optional<std::string> lookup(std::string_view span, const Lazy<Table>& table);

}  // namespace veve::tn::whitelist_table
