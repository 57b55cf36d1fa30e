#pragma once

#include <optional>
#include <string>
#include <string_view>

// Japanese e-mail and web addresses for speech, spelled character by character: letters in lower
// case, digits as digit words, "dotto" between the pieces of a name, "atto" for "@", and words for
// "-", "/", ":", "_" and "~"; other characters are dropped. Pure and thread-safe.
namespace veve::tn::ja::electronic {

std::string spell_electronic(std::string_view text);
std::string spell_domain(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::ja::electronic
