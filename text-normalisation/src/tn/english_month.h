#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// English month-name dates as the languages written without spaces meet them ("march 5, 2024"):
// the month name at the front and the tidying of the day and year that follow. Pure and
// thread-safe.
namespace veve::tn::english_month {

struct Lead {
    uint32_t month;         // 1 for january
    std::string_view rest;  // what follows, without the spaces and commas after the name
};

// The month name the lowercase text starts with, ended by the text's end, a space or a comma;
// nothing when no name leads or nothing follows it.
std::optional<Lead> leading(std::string_view lowered);
// Whether the text as written may lower-case to one that a month name leads: it begins with an
// ASCII letter (no other scalar lower-cases to a month's first letter). Asked before lower-casing.
bool may_lead(std::string_view text);

// The day without any "st", "nd", "rd" and "th" at its end.
std::string_view without_day_suffixes(std::string_view day);

// The text without the full stops, commas, "!" and "?" at its end.
std::string_view without_trailing_punctuation(std::string_view text);

}  // namespace veve::tn::english_month
