#include "aurivox/diarizer/clustering/detail/NumericSpeakerId.h"

#include <algorithm>
#include <charconv>

namespace aurivox::detail {

std::optional<std::int64_t> numericSpeakerId(std::string_view id) {
    std::string_view digits = id;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // from_chars reads a leading "-" itself but no "+".
    const std::string_view text = id.front() == '+' ? digits : id;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace aurivox::detail
