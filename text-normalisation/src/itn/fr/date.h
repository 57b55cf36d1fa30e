#pragma once

#include <optional>
#include <string>
#include <string_view>

// French spoken dates to their written form, the month kept as a word: "premier janvier deux
// mille vingt-quatre" is "1ᵉʳ janvier 2024", "quatorze juillet" "14 juillet". Pure and
// thread-safe.
namespace veve::itn::fr::date {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::fr::date
