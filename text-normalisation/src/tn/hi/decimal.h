#pragma once

#include <optional>
#include <string>
#include <string_view>

// Hindi written decimals for speech: "3.14" is "teen dashmlav ek chaar", "2.5 lakh" "do dashmlav
// paanch lakh". The full stop is the only decimal point; the fraction is read digit by digit, and
// "crore", "lakh" or "hazaar" may end the span. Pure and thread-safe.
namespace veve::tn::hi::decimal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::hi::decimal
