#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish written ordinals for speech: digits and an ending of ASCII letters, with or without a
// full stop ("1o", "1.a", "3.er", "2os"). 1 to 20 take their ordinal word in the ending's gender
// ("primero", "undecima"); larger values take the plain cardinal ("veintiuno"). A value without
// words declines. Pure and thread-safe.
namespace veve::tn::es::ordinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::es::ordinal
