#pragma once

#include <optional>
#include <string>
#include <string_view>

// German written decimals for speech, with a decimal comma and an optional scale word after it:
// "3,14" is "drei komma eins vier", "2,5milliarden" "zwei komma fuenf milliarden". A full stop
// is never a decimal separator here. An integer part without words declines. Pure and
// thread-safe.
namespace veve::tn::de::decimal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::de::decimal
