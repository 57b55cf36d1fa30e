#pragma once

#include "Lazy.h"
#include "tn/whitelist_table.h"

#include <optional>
#include <string>
#include <string_view>

// French abbreviations and titles for speech, for a span that is exactly one listed written form:
// "M." is "monsieur", "Mme" "madame", "c.-à-d." "c'est-a-dire". Keys are matched byte for byte and
// case-sensitively. Pure and thread-safe.
namespace veve::tn::fr::whitelist {

// The written forms and their spoken forms (23 entries); built on first use, then read-only.
extern const Lazy<whitelist_table::Table> WHITELIST;

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::fr::whitelist
