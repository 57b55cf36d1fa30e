#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// German spoken punctuation words as their marks: "fragezeichen" is "?". Only a span that is
// exactly one word of the table. Pure and thread-safe.
namespace veve::itn::de::punctuation {

// (spoken, mark).
extern const Lazy<std::vector<std::pair<std::string_view, std::string_view>>> PUNCTUATION;

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::punctuation
