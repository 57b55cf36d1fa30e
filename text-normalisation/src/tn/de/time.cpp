#include "tn/de/time.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/mod.h"

namespace veve::tn::de::time {
namespace {

std::optional<uint32_t> digits_value(std::string_view piece, uint32_t largest) {
    const std::string_view trimmed = text::trim_view(piece);
    if (!ascii::is_digits(trimmed)) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(trimmed);
    if (!value || *value > largest) return std::nullopt;
    return value;
}

std::optional<std::string> colon_shape(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<uint32_t> hour = digits_value(text.substr(0, colon), 23);
    const std::optional<uint32_t> minute = digits_value(text.substr(colon + 1), 59);
    if (!hour || !minute) return std::nullopt;
    return format_time(*hour, *minute);
}

std::optional<std::string> uhr_shape(std::string_view text) {
    const std::string lower = ascii::lower(text);
    const size_t at = lower.find(" uhr");
    if (at == std::string::npos) return std::nullopt;
    const std::optional<uint32_t> hour = digits_value(std::string_view(lower).substr(0, at), 23);
    if (!hour) return std::nullopt;
    const std::string_view rest = text::trim_view(std::string_view(lower).substr(at + 4));
    if (rest.empty()) return format_time(*hour, 0);
    const std::optional<uint32_t> minute = digits_value(rest, 59);
    if (!minute) return std::nullopt;
    return format_time(*hour, *minute);
}

}  // namespace

std::string format_time(uint32_t hour, uint32_t minute) {
    if (hour == 0 && minute == 0) return "mitternacht";
    if (hour == 12 && minute == 0) return "mittag";
    std::string out = number_to_words(hour);
    out += " uhr";
    if (minute != 0) {
        out += ' ';
        out += number_to_words(minute);
    }
    return out;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (auto answer = colon_shape(text)) return answer;
    return uhr_shape(text);
}

}  // namespace veve::tn::de::time
