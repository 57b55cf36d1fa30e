#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Spanish spoken phrases in their abbreviated form: "señora" is "Sra.", "estados unidos"
// "EE. UU.". Pure and thread-safe.
namespace veve::itn::es::whitelist {

// (spoken, written), the longer phrases before the shorter ones they begin with.
extern const Lazy<std::vector<std::pair<std::string_view, std::string_view>>> WHITELIST;

// A span that is exactly a phrase, or the first whole-word occurrence of the first phrase found
// in it, rewritten ("gracias a usted" is "gracias a Ud.").
std::optional<std::string> parse(std::string_view span);

// The sentence search's form: only a span that is exactly one phrase.
std::optional<std::string> parse_whole_phrase(std::string_view span);

}  // namespace veve::itn::es::whitelist
