/*
 * Formats numbers and measures elapsed time for log lines.
 */
#include "aurivox/diarizer/sortformer/detail/LogText.h"

#include <cstdio>

namespace aurivox::detail {

std::string fixedDecimals(double value, int decimals) {
    char text[64];
    // snprintf cuts a text longer than 63 characters and still ends it with a null.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace aurivox::detail
