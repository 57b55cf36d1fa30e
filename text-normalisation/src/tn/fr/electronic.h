#pragma once

#include <optional>
#include <string>
#include <string_view>

// French written e-mail and web addresses for speech, symbol by symbol: "arobase" for the at
// sign, "point" for the dot, letters and digit words.
namespace veve::tn::fr::electronic {

std::optional<std::string> parse(std::string_view span);

// The words of each character (letters lower-cased, digit words, "tiret", "barre oblique",
// "deux-points", "tiret bas", "tilde"), joined with single spaces; other characters say nothing.
std::string spell_electronic(std::string_view text);

// The pieces between the dots (empty ones kept), each spelled, joined with " point ".
std::string spell_domain(std::string_view text);

}  // namespace veve::tn::fr::electronic
