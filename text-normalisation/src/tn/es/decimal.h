#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish written decimals for speech: "3,14" and "3.14" are "tres coma uno cuatro", with an
// optional scale word at the end ("1,5 millones" is "uno coma cinco millones"). Pure and
// thread-safe.
namespace veve::tn::es::decimal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::es::decimal
