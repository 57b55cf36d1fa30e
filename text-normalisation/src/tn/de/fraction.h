#pragma once

#include <optional>
#include <string>
#include <string_view>

// German written fractions for speech: "1/2" is "ein halb", "3/4" "drei viertel", "5/8" "fuenf
// achtel", "1/20" "ein zwanzigstel"; a whole number before one, "2 1/2", is "zweieinhalb" with a
// half and "zwei und drei viertel" with any other. Pure and thread-safe.
namespace veve::tn::de::fraction {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::de::fraction
