#pragma once

#include <string>

namespace aurivox::detail {

// printf-style text in the C locale ("%.3f" always prints a full stop), for log lines.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace aurivox::detail
