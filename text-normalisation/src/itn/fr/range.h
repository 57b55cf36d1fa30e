#pragma once

#include <optional>
#include <string>
#include <string_view>

// French ranges said with "entre": the two ends of "entre A et B" are two numbers, split at the
// first " et " with a number in the order of one number on each side that joins no tens word to
// "un", "une" or "onze" ("entre sept et vingt" is "entre 7 et 20"; "vingt et un" is one number),
// both written alike: in digits, or as words where both are single digits ("entre trois et cinq"
// declines). "entre" is no word of the closed classes, so this reader stands apart from them (the
// sentence search asks it only of spans that begin with it). Pure and thread-safe.
namespace veve::itn::fr::range {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::fr::range
