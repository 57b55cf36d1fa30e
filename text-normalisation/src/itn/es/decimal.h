#pragma once

#include "Lazy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// Spanish spoken decimals and scaled quantities as digits: "dos coma cinco" is 2,5, "tres punto
// catorce" 3.14, "punto cinco" .5, "dos millones" "2 millones". The fraction is read group by
// group so that its leading zeros stay ("cero cinco" is 05). Pure and thread-safe.
namespace veve::itn::es::decimal {

// "treinta" 30 to "noventa" 90; built on first use, then read-only.
extern const Lazy<std::unordered_map<std::string_view, int64_t>> TENS_MAP;

std::optional<int64_t> tens_lookup(std::string_view word);
// "cero" 0 to "veintinueve" 29 (without "veintiuna").
std::optional<int64_t> try_parse_single(std::string_view word);
// "un", "uno", "una" 1 to "nueve" 9.
std::optional<int64_t> try_parse_unit(std::string_view word);

// The digits of a spoken fraction part.
std::optional<std::string> parse_decimal_part(std::string_view text);

// The trimmed text without a trailing scale word from "millón" up, and that word (empty when
// there is none).
std::pair<std::string, std::string> extract_scale_suffix(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::es::decimal
