#pragma once

#include <optional>
#include <string>
#include <string_view>

// Chinese dates for speech: decades ("1990s"), dates with 年, 月 and 日 or 号, English month
// names ("January 15, 2024") and all-numeric dates ("2024-03-15", "15/3/2024"). Years are read
// digit by digit, months and days as numbers; the parts always run year, month, day. Pure and
// thread-safe.
namespace veve::tn::zh::date {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::zh::date
