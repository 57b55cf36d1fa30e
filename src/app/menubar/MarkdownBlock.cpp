#include "app/menubar/MarkdownBlock.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace mirelo {

std::string MarkdownBlock::clock(double seconds) {
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    const double rounded = std::round(seconds);
    // 2^63 is the first double past the largest 64-bit count; everything from there saturates.
    constexpr double limit = 9223372036854775808.0;
    const std::int64_t whole =
        rounded >= limit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(rounded);
    char text[64];
    if (whole < 3600)
        std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(whole / 60), static_cast<int>(whole % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(whole / 3600),
                      static_cast<int>(whole % 3600 / 60), static_cast<int>(whole % 60));
    return text;
}

}  // namespace mirelo
