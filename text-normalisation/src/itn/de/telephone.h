#pragma once

#include <optional>
#include <string>
#include <string_view>

// German telephone numbers spoken digit by digit, grouped: seven to nine digits as two halves
// ("123-4567"), ten or more with a four-digit area code ("(0301) 234-567"). Pure and thread-safe.
namespace veve::itn::de::telephone {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::telephone
