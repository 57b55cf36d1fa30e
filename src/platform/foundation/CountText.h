#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::foundation {

// A count followed by its noun in the form English gives it: the singular for one (and minus
// one), the plural for every other count, zero included ("1 minute", "0 minutes", "12 days").
// The count is written in plain decimal digits, without grouping.
std::string countText(std::int64_t count, std::string_view singular, std::string_view plural);

}  // namespace platform::foundation
