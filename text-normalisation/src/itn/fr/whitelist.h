#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// French spoken titles to their abbreviations with superscript letters: "madame" is "Mᵐᵉ",
// "docteur" "Dʳ", "messieurs" "MM.". Only a span that is exactly one title is rewritten. Pure
// and thread-safe.
namespace veve::itn::fr::whitelist {

// Spoken title to written form (eight entries); built on first use, then read-only.
extern const Lazy<std::unordered_map<std::string_view, std::string_view>> WHITELIST;

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::fr::whitelist
