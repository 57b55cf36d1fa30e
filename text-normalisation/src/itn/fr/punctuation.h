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

// The sentence search's form: the names that are everyday words too stay words in running text
// ("mon point de vue", "il y a plus de gens", "ça m'est égal", "il a marqué deux points"); the
// other names are read as their marks.
std::optional<std::string> parse_in_sentence(std::string_view span);

}  // namespace veve::itn::fr::punctuation
