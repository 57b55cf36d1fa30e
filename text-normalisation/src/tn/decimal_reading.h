#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How the Spanish and French decimal classes read a written decimal: an optional minus, the whole
// part's digits (or none), the separator and the fraction's digits, and at the end an optional
// scale word after a blank. The separator is the full stop when there is one, the comma
// otherwise. Each language brings its words.
namespace veve::tn::decimal_reading {

struct DecimalWords {
    // Matched as written at the end of the span, the first one in order that fits.
    std::span<const std::string_view> scales;
    std::string_view minus;                   // the word of the sign with its space: "menos "
    std::string_view separator;               // the word of the separator between spaces: " coma "
    std::string (*words)(int64_t);            // the words of a whole number
    std::string (*digits)(std::string_view);  // the fraction spoken digit by digit
    bool (*has_words)(int64_t);               // none: every number has words
    // Whether a full stop before exactly three digits groups thousands ("1.500", "1.500,25"): the
    // number before any comma standing in such groups is whole, or has its fraction after the comma.
    bool full_stops_group = false;
};

std::optional<std::string> parse(std::string_view span, const DecimalWords& words);

}  // namespace veve::tn::decimal_reading
