#pragma once

#include <optional>
#include <string>
#include <string_view>

// French spoken telephone numbers, digit words and two-digit numbers, written in pairs:
// "zéro six douze trente-quatre cinquante-six soixante-dix-huit" is 06 12 34 56 78.
namespace veve::itn::fr::telephone {

std::optional<std::string> parse(std::string_view span);

// The sentence search's form: the digits as spoken, none added and every zero kept. Ten digits
// from the trunk zero on are a French number, written in pairs as parse writes them ("06 12 34 56
// 78"); any other run is its digits ("zéro zéro quatre deux" is 0042, nine digits stay nine).
// A run of digit words alone needs three digits ("zéro six, un deux" are pairs of words); with a
// two-digit number in it, six, as parse does ("vingt trente" is two numbers). The article "une"
// makes no digit string.
std::optional<std::string> parse_in_sentence(std::string_view span);

// The digit of a single-digit word ("zero", "zéro", "un", "une", "deux" ... "neuf").
std::optional<int> parse_single_digit(std::string_view word);

}  // namespace veve::itn::fr::telephone
