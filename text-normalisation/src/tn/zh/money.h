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

}  // namespace veve::tn::zh::money
