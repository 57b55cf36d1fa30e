#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// German spoken phrases in their abbreviated form: "zum beispiel" is "z.B.", "doktor Müller"
// "Dr. Müller". Pure and thread-safe.
namespace veve::itn::de::whitelist {

// (spoken, written), searched in this order.
extern const Lazy<std::vector<std::pair<std::string_view, std::string_view>>> WHITELIST;

// The first phrase of the table found in the span as words of their own (the whole span, its
// start, its inside or its end), replaced once; the rest of the span keeps its case.
std::optional<std::string> parse(std::string_view span);

// The sentence search's form: only a span that is exactly one phrase.
std::optional<std::string> parse_whole_phrase(std::string_view span);

}  // namespace veve::itn::de::whitelist
