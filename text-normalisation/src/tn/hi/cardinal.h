#pragma once

#include <optional>
#include <string>
#include <string_view>

// Hindi written integers for speech: "1,234" is "ek hazaar do sau chautees", "-42" "rhin
// bayaalees". Spaces, commas, full stops and no-break spaces anywhere among the digits are
// dropped. Pure and thread-safe.
namespace veve::tn::hi::cardinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::hi::cardinal
