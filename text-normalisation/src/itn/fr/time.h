#pragma once

#include <optional>
#include <string>
#include <string_view>

// French spoken clock times in the 24-hour style with a spaced "h": "quatorze heures trente" is
// 14 h 30, "sept heures et demie du soir" 19 h 30, "midi moins cinq" 11 h 55.
namespace veve::itn::fr::time {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::fr::time
