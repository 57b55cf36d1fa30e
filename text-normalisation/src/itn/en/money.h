#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Spoken English money: dollars and cents ("five dollars and fifty cents" is $5.50), and large
// amounts of won, yen, yuan and dollars with a scale word ("five million won" is ₩5 million).
// Pure and thread-safe.
namespace veve::itn::en::money {

std::optional<std::string> parse(std::string_view text);

// The number of whole dollars: "twelve hundred" and "twenty five hundred" multiply the count
// below 100 before "hundred", "five fifty" is 550, anything else is an ordinary cardinal.
std::optional<int64_t> parse_money_number(std::string_view text);

// Digit words only ("nine nine" is 99); the empty text gives the empty string.
std::optional<std::string> parse_decimal_digits(std::string_view text);

// A price said as two numbers without a currency word, the sentence search's reading where the
// words around price it ("it costs nine fifty", "fourteen seventy five each"): whole units, then
// the hundredths as "ten" to "ninety nine" or a zero word and a digit ("four oh five" is 4.05).
// Nothing for words that are one well-formed number ("one hundred twenty") or no such pair.
std::optional<std::string> parse_amount_without_currency(std::string_view text);

}  // namespace veve::itn::en::money
