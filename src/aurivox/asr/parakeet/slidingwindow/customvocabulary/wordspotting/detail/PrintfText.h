#pragma once

#include <cstdio>
#include <string>

namespace aurivox::detail {

// A printf-style text ("%.4f", "%d"), as the spotter's diagnostic lines are written. The
// package never changes the C library's locale, so numbers keep their full stops.
template <typename... Arguments>
std::string printfText(const char* format, Arguments... arguments) {
    const int length = std::snprintf(nullptr, 0, format, arguments...);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, arguments...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace aurivox::detail
