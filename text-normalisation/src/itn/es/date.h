#pragma once

#include "int128.h"

#include <optional>
#include <string>
#include <string_view>

// Spanish spoken dates with digits: "siglo veintiuno" is "siglo xxi", "quinientos antes de
// cristo" "500 a. c.", "cinco de mayo de dos mil veinte" "5 de mayo de 2020", "el primero de
// mayo" "el 1 de mayo". Pure and thread-safe.
namespace veve::itn::es::date {

// "un", "uno", "una", "primer" and "primero" are 1; other words are read as a number.
std::optional<int128> parse_day(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::es::date
