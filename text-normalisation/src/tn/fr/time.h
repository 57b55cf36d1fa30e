#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// French written clock times for speech, with "h" or ":": "14h30" is "quatorze heures trente",
// "12h00" "midi", "0h00" "minuit", "1h30" "une heure trente", also with blanks about the "h"
// ("10 h 30"); a clock word after a time with ":" ("14:30 heures", "9:00 h") is the one the time
// says. Hours run to 23 and minutes to 59. Pure and thread-safe.
namespace veve::tn::fr::time {

// The words of a clock time, hour 0 to 23 and minute 0 to 59. The hour is feminine: "une heure",
// "vingt et une heures".
std::string format_time(uint32_t hour, uint32_t minute);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::fr::time
