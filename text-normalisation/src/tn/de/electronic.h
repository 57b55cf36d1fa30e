#pragma once

#include <optional>
#include <string>
#include <string_view>

// German written e-mail and web addresses for speech, symbol by symbol: "at" for the at sign,
// "punkt" for the dot, letters and digit words: "x_y@ab.de" is "x unterstrich y at a b punkt d e".
// A span holding white space is no address. Pure and thread-safe.
namespace veve::tn::de::electronic {

// The words of each character (letters lower-cased, digit words, "bindestrich",
// "schraegstrich", "doppelpunkt", "unterstrich", "tilde"), joined with single spaces; other
// characters say nothing.
std::string spell_electronic(std::string_view text);

// The pieces between the dots (empty ones kept), each spelled, joined with " punkt ".
std::string spell_domain(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::de::electronic
