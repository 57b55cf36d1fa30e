#pragma once

#include <optional>
#include <string>
#include <string_view>

// French ordinal words as digits with the superscript ordinal mark ("premier" is 1ᵉʳ,
// "vingt et unième" 21ᵉ), and centuries in Roman numerals ("dix-neuvième siècle" is XIXᵉ siècle).
namespace veve::itn::fr::ordinal {

std::optional<std::string> parse(std::string_view span);

// The stem of an ordinal word back as cardinal words ("cinqu" is "cinq", "soixante-dix"
// "soixante dix"); nothing for an empty stem.
std::optional<std::string> reconstruct_cardinal(std::string_view stem);

}  // namespace veve::itn::fr::ordinal
