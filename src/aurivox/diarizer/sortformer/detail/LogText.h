#pragma once

#include <chrono>
#include <string>

namespace aurivox::detail {

// A number with a fixed count of decimals, as the Sortformer log lines print durations and
// sizes ("%.2f", "%.1f").
std::string fixedDecimals(double value, int decimals);

// Seconds elapsed since `start` on the steady clock.
double secondsSince(std::chrono::steady_clock::time_point start);

}  // namespace aurivox::detail
