#pragma once

#include "Lazy.h"
#include "tn/whitelist_table.h"

#include <optional>
#include <string>
#include <string_view>

// Hindi readings of fixed abbreviations ("Dr." is "daaktor", "Rs." "rupaye"), looked up for the
// whole trimmed span, exactly and case-sensitively. Pure and thread-safe; the table is built once
// on first use.
namespace veve::tn::hi::whitelist {

extern const Lazy<whitelist_table::Table> WHITELIST;

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::hi::whitelist
