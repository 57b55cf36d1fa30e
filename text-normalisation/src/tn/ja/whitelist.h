#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Japanese readings of fixed abbreviations ("Dr." is "dokutaa"), looked up exactly and
// case-sensitively. Pure and thread-safe; the table is built once on first use.
namespace veve::tn::ja::whitelist {

const std::map<std::string_view, std::string_view>& WHITELIST();

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::ja::whitelist
