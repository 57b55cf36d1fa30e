#pragma once

#include "tn/zh/Currency.h"

#include <optional>
#include <string>
#include <string_view>

// Chinese amounts of money for speech: a sign before the amount (¥, $, €, £), optionally with a
// pinyin scale "yi" or "wan" after it, or 元 after it. Yuan amounts speak their jiao and fen;
// the other currencies speak their cents after "dian". Negative amounts decline. Pure and
// thread-safe.
namespace veve::tn::zh::money {

// The amount, whose characters the caller has restricted, spoken in the currency.
std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency);

std::optional<std::string> parse(std::string_view span);

// An amount with a currency's code ("USD300", "300 CHF"), or a sign the amounts above do not read
// there ("₹250", "300$", "50¢"), for tn/currency_reading.h; none where the mark names no
// currency in that place.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first);

}  // namespace veve::tn::zh::money
