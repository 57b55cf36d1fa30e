#pragma once

#include <optional>
#include <string>
#include <string_view>

// Hindi written fractions for speech, romanised: "1/2" is "aadha", "1/4" "ek chauthai", "3/4"
// "teen chauthai", "1/3" "ek tihaai", any other "N bata M"; with a whole number before a half,
// a quarter or three quarters the words of their own: "1 1/2" "dedh", "2 1/2" "dhaai", "5 1/2"
// "saadhe paanch", "5 1/4" "sava paanch", "5 3/4" "paune chhah" (a quarter less than six); any
// other "W aur N bata M". Pure and thread-safe.
namespace veve::tn::hi::fraction {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::hi::fraction
