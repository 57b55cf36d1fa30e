#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The French names of punctuation marks as the marks: "point d'interrogation" is "?",
// "guillemet ouvrant" "«". The span must be exactly one name.
namespace veve::itn::fr::punctuation {

using Marks = std::vector<std::pair<std::string_view, std::string_view>>;

// Spoken name and mark, first row first; built on first use, then read-only.
extern const Lazy<Marks> PUNCTUATION;

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::fr::punctuation
