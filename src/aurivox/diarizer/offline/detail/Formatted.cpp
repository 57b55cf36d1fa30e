/*
 * Formats printf-style text under a temporary per-thread C locale, measuring the length first and
 * then printing into a buffer of that size.
 */
#include "aurivox/diarizer/offline/detail/Formatted.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace aurivox::detail {

std::string formatted(const char* format, ...) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = uselocale(cLocale);
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // The measuring pass uses up its list, so it gets a copy and the original serves the printing
    // pass.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(arguments);
    uselocale(previous);
    return text;
}

}  // namespace aurivox::detail
