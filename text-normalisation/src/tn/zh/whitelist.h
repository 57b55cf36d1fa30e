#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Fixed abbreviations spoken in pinyin ("Dr." is "boshi"), matched whole and case by case. Pure
// and thread-safe.
namespace veve::tn::zh::whitelist {

using Table = std::unordered_map<std::string_view, std::string_view>;

// From written form to spoken form: 19 rows, built on first use and read-only afterwards.
extern const Lazy<Table> WHITELIST;

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::zh::whitelist
