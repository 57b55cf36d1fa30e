#pragma once

#include <optional>
#include <string>
#include <string_view>

// Japanese written decimals for speech: "3.14" is "san ten ichi yon", each fraction digit on its
// own, with an optional romaji scale at the end ("2.5man" is "ni ten go man"). The first full
// stop is the decimal point, else the first comma; commas in groups of three before the point
// group digits, so "1,000" is no decimal. Pure and thread-safe.
namespace veve::tn::ja::decimal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::ja::decimal
