#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Spanish spoken punctuation words as marks: a span that is exactly "signo de interrogación"
// is "?", "coma" ",". Pure and thread-safe.
namespace veve::itn::es::punctuation {

extern const Lazy<std::vector<std::pair<std::string_view, std::string_view>>> PUNCTUATION;

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::es::punctuation
