#pragma once

#include <optional>
#include <string>
#include <string_view>

// German spoken amounts of money, currency sign first and a decimal comma: "zwei euro und
// fünfzig cent" is "€2,50", "drei komma neun neun dollar" "$3,99", "zwei millionen euro"
// "€2 millionen", "fünfzig cent" "€0,50". A minor amount of 100 or more is never written as
// hundredths. Pure and thread-safe.
namespace veve::itn::de::money {

// The digits of digit words, leading zeros kept ("null fünf" is "05").
std::optional<std::string> parse_decimal_digits(std::string_view text);

// Number words and a currency word ("fünf pfund" is "£5").
std::optional<std::string> parse_simple_money(std::string_view text);

// Number words and a minor-unit word alone ("fünfzig cent" is "€0,50").
std::optional<std::string> parse_cents_only(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::money
