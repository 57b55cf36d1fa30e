#pragma once

#include <optional>
#include <string>
#include <string_view>

// French letter names spelled out as one upper-case word: "a bé cé" is ABC, "double vé i grec
// zède" WYZ. A single letter name stays a word.
namespace veve::itn::fr::word {

std::optional<std::string> parse(std::string_view span);

// The sentence search's form: the letters answer only for a spelling, a span of letter names one
// of which is no everyday word. "elle a" (she has) is no L A; "a bé cé" is ABC.
std::optional<std::string> parse_in_sentence(std::string_view span);

}  // namespace veve::itn::fr::word
