#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// English money amounts written with a leading currency sign, for speech: "$5" is "five
// dollars", "£3.20" "three pounds twenty pence", "€1.5 million" "one point five million euros",
// "$2.5k" "two point five thousand dollars", "$20/hr" "twenty dollars per hour". Pure and
// thread-safe.
namespace veve::tn::en::money {

std::optional<std::string> parse(std::string_view span);

// An amount with a currency's code ("USD 300", "300 CHF"), or a sign the amounts above do not
// begin with ("₹250", "300 €", "50¢"), for tn/currency_reading.h; none where the mark names no
// currency in that place.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first);

// The name of the currency a code names after a number said in words ("vingt CHF"), the singular
// for one.
std::optional<std::string> marked_name(std::string_view mark, bool one);

// A whole amount in words, with "and" before the last two digits when they stand alone
// ("one thousand and five", "two hundred and thirty four"); the scale groups carry none.
std::string amount_words(int64_t n);

}  // namespace veve::tn::en::money
