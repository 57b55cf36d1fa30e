#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Japanese written money for speech: a sign before the amount (¥ $ € £) or 円 after it,
// sub-units in hundredths, and romaji scales ("$5man" is "go man doru"). Commas in groups of
// three before any full stop group digits ("$1,000" is "sen doru"); otherwise the first full
// stop, else the first comma, is the decimal separator. Pure and thread-safe.
namespace veve::tn::ja::money {

struct Currency {
    std::string_view name;
    std::string_view sub_unit;  // empty: no sub-unit is spoken
};

inline constexpr Currency YEN{"en", ""};
inline constexpr Currency DOLLAR{"doru", "sento"};
inline constexpr Currency EURO{"yuuro", "sento"};
inline constexpr Currency POUND{"pondo", "pensu"};

std::optional<std::string> parse(std::string_view span);

// An amount without its currency mark.
std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency);

std::string format_currency(int64_t value, int64_t sub_unit_value, const Currency& currency);

// A span that begins with a currency sign.
std::optional<std::string> parse_prefix_currency(std::string_view span);

// An amount with a currency's code ("USD300", "300 CHF"), or a sign the amounts above do not read
// there ("₹250", "300$", "50¢"), for tn/currency_reading.h; none where the mark names no
// currency in that place.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first);

}  // namespace veve::tn::ja::money
