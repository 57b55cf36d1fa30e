#pragma once

#include "Lazy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Spanish spoken ordinals to their written abbreviations: "vigésimo primero" is "21.º",
// "vigésima segunda" "22.ª", "décimo tercer" "13.ᵉʳ". The words of a compound are summed, the
// last one's gender choosing the mark; an enumerator "(a)" in front is kept. The ordinals one to
// nine on their own come back as they are, so that no later class reads them. Pure and
// thread-safe.
namespace veve::itn::es::ordinal {

struct OrdinalEntry {
    int64_t value;
    char gender;  // 'm' masculine, 'f' feminine, 'r' the shortened masculine before a noun
};

using OrdinalTable = std::unordered_map<std::string_view, OrdinalEntry>;

// The one-word ordinals from ten on, and the units that join them in a compound.
extern const Lazy<OrdinalTable> ORDINALS;
extern const Lazy<OrdinalTable> ORDINAL_UNITS;
// The ordinals one to nine, answered unchanged.
extern const Lazy<std::vector<std::string_view>> PASSTHROUGH;

// "{prefix} {ordinal}", or the ordinal alone without a prefix.
std::string with_prefix(const std::optional<std::string>& prefix, std::string_view ordinal);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::es::ordinal
