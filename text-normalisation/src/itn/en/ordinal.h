#pragma once

#include "Lazy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Spoken English ordinals written as digits with their suffix ("twenty first" is 21st,
// "hundredth" 100th). Pure and thread-safe.
namespace veve::itn::en::ordinal {

using Table = std::unordered_map<std::string_view, int64_t>;

// "zeroth" to "nineteenth"; "twentieth" to "ninetieth"; "hundredth" to "billionth". Built on
// first use, by one thread while concurrent first users wait.
extern const Lazy<Table> ORDINAL_ONES;
extern const Lazy<Table> ORDINAL_TENS;
extern const Lazy<Table> ORDINAL_SCALES;

// A span ending in an ordinal word. The words before it are read as a cardinal: a scale
// ordinal multiplies that number ("two hundredth" is 200th), any other ordinal adds to a
// multiple of 10 (below ten) or of 100 ("one hundred eleventh" is 111th; "twenty one first"
// declines). Values beyond the signed 64-bit range decline.
std::optional<std::string> parse(std::string_view text);

}  // namespace veve::itn::en::ordinal
