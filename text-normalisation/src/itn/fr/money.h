#pragma once

#include <optional>
#include <string>
#include <string_view>

// French spoken amounts of money to their written form: "cinq euros et cinquante centimes" is
// "5,50 €", "dix francs suisses" "10 CHF", "cinquante centimes" "0,50 €"; a scale word followed
// by "de" keeps its words ("deux millions d'euros" is "2 millions d'euros"). Amounts of four
// digits or more are grouped in threes with spaces. Pure and thread-safe.
namespace veve::itn::fr::money {

// The written number of spoken French number words: "0" for "zero", a decimal with a comma for
// words with "virgule", else the digits grouped in threes ("1 000"), "-" in front when negative.
std::optional<std::string> parse_money_number(std::string_view words);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::fr::money
