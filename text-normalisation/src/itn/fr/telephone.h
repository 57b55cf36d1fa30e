#pragma once

#include <optional>
#include <string>
#include <string_view>

// French spoken telephone numbers, digit words and two-digit numbers, written in pairs:
// "zéro six douze trente-quatre cinquante-six soixante-dix-huit" is 06 12 34 56 78.
namespace veve::itn::fr::telephone {

std::optional<std::string> parse(std::string_view span);

// The digit of a single-digit word ("zero", "zéro", "un", "une", "deux" ... "neuf").
std::optional<int> parse_single_digit(std::string_view word);

}  // namespace veve::itn::fr::telephone
