#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Chinese clock times for speech, with the hour marker 时 or 点 ("3时15分") or a colon ("14:30",
// also with its marker after it, "14:30点", said once). Pure and thread-safe.
namespace veve::tn::zh::time {

// "{} dian zheng" on the hour, "{} dian ling {} fen" for minutes 1 to 9, else "{} dian {} fen".
// Ranges are the caller's to check.
std::string format_time(uint32_t hour, uint32_t minute);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::zh::time
