#pragma once

#include "tn/Currency.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Hindi written money for speech: a currency before the amount (₹, Rs, Rs., $, €, £, ¥) or after
// it (₹, INR, €, EUR), minor units in hundredths after "aur" ("₹1.50" is "ek rupaya aur pachaas
// paise"), and with a leading currency a scale word at the end ("₹2.5 lakh" is "do dashmlav paanch
// lakh rupaye"). Commas and spaces among the digits group them; the full stop is the decimal
// point. Pure and thread-safe.
namespace veve::tn::hi::money {

inline constexpr Currency RUPEE{"rupaya", "rupaye", "paisa", "paise", false};
inline constexpr Currency EURO{"euro", "euro", "cent", "cents", false};
inline constexpr Currency DOLLAR{"dollar", "dollar", "cent", "cents", false};
inline constexpr Currency POUND{"pound", "pound", "penny", "pence", false};
inline constexpr Currency YEN{"yen", "yen", "sen", "sen", false};

std::optional<std::string> parse(std::string_view span);

// An amount with a currency's code ("USD 1,200", "300 CHF"), or a sign the amounts above do not
// read there ("₽250", "45.50 $", "50¢"), for tn/currency_reading.h; none where the mark names no
// currency in that place.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first);

// An amount without its currency: digits with an optional full stop and up to two digits of
// minor units read after it.
std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency);

// The singular names for exactly 1, the plural ones otherwise; "shunya" and the plural name
// when both amounts are 0.
std::string format_currency(int64_t major, int64_t minor, const Currency& currency);

}  // namespace veve::tn::hi::money
