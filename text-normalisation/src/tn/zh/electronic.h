#pragma once

#include <optional>
#include <string>
#include <string_view>

// Chinese speech of e-mail addresses and URLs, character by character: letters in lower case,
// digits with their pinyin words, "-", "/", ":", "_", "~" with their symbol words, "." as "dian"
// and "@" as "at"; any other character is dropped. Pure and thread-safe.
namespace veve::tn::zh::electronic {

// One piece, its words joined with single spaces.
std::string spell_electronic(std::string_view piece);
// Pieces cut at every full stop, spelled and joined with " dian ".
std::string spell_domain(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::zh::electronic
