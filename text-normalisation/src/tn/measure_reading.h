#pragma once

#include "tn/number_blanks.h"
#include "tn/unit_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the German, Spanish and French measure classes read a written quantity with a unit: the
// unit is the longest symbol of the table that ends the span after a blank or a digit (a single
// letter only after a blank); the number part before it holds an optional minus, digits, one
// separator ("," or ".") and blanks that group thousands. Each language brings its words.
namespace veve::tn::measure_reading {

struct NumberWords {
    number_blanks::Blanks blanks;        // the characters that group thousands
    std::string_view minus;              // the word of the sign with its space: "minus "
    std::string_view separator;          // the word of the separator between spaces: " komma "
    std::string (*words)(int64_t);       // the words of a whole number
    std::string (*digits)(std::string_view);  // the fraction spoken digit by digit
    bool (*has_words)(int64_t);               // none: every number has words
    // The signed whole count before a unit, which may agree with the unit's gender; none: the sign
    // and the number's words.
    std::string (*count)(std::string_view sign, int64_t value, const unit_table::UnitInfo& unit);
    // Whether the commas of the digits before any full stop group them (they are then dropped and
    // the full stop is the separator); none: a comma is always the separator.
    bool (*comma_grouped)(std::string_view integer) = nullptr;
    // Whether a full stop before exactly three digits groups thousands ("1.500 km", "1.500,5 km"):
    // such full stops before any comma are dropped, and the comma is the separator.
    bool full_stops_group = false;
};

std::optional<std::string> parse(std::string_view span, const unit_table::UnitTable& units, const NumberWords& words);

}  // namespace veve::tn::measure_reading
