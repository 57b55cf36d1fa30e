#include "tn/zh/time.h"

#include "ascii.h"
#include "text.h"
#include "tn/zh/mod.h"

#include <vector>

namespace veve::tn::zh::time {
namespace {

constexpr std::string_view HOUR = "时";
constexpr std::string_view POINT = "点";
constexpr std::string_view MINUTE = "分";

std::optional<std::string> marker_form(std::string_view text) {
    // With a 时 in the span, a 点 is never the marker.
    size_t marker = text.find(HOUR);
    size_t marker_length = HOUR.size();
    if (marker == std::string_view::npos) {
        marker = text.find(POINT);
        marker_length = POINT.size();
    }
    if (marker == std::string_view::npos) return std::nullopt;
    const std::optional<uint32_t> hour = ascii::parse_uint32(text.substr(0, marker));
    if (!hour || *hour > 23) return std::nullopt;
    std::string_view minute_text = text.substr(marker + marker_length);
    while (minute_text.ends_with(MINUTE)) minute_text.remove_suffix(MINUTE.size());
    minute_text = text::trim_view(minute_text);
    uint32_t minute = 0;
    if (!minute_text.empty()) {
        const std::optional<uint32_t> read = ascii::parse_uint32(minute_text);
        if (!read || *read > 59) return std::nullopt;
        minute = *read;
    }
    return format_time(*hour, minute);
}

// "14:30", and "14:30点" with the hour's own 点 (or 时) after it, which the reading says once
// ("dian").
std::optional<std::string> colon_form(std::string_view text) {
    const std::vector<std::string_view> pieces = ascii::split(text, ':');
    if (pieces.size() != 2) return std::nullopt;
    std::string_view minute_text = text::trim_view(pieces[1]);
    for (const std::string_view marker : {POINT, HOUR})
        if (minute_text.ends_with(marker)) minute_text = text::trim_view(minute_text.substr(0, minute_text.size() - marker.size()));
    const std::optional<uint32_t> hour = ascii::parse_uint32(text::trim_view(pieces[0]));
    const std::optional<uint32_t> minute = ascii::parse_uint32(minute_text);
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    return format_time(*hour, *minute);
}

}  // namespace

std::string format_time(uint32_t hour, uint32_t minute) {
    // Two before the measure word 点 is "liang".
    const std::string hours = hour == 2 ? std::string("liang") : number_to_words(hour);
    if (minute == 0) return text::concat({hours, " dian zheng"});
    const std::string minutes = number_to_words(minute);
    if (minute < 10) return text::concat({hours, " dian ling ", minutes, " fen"});
    return text::concat({hours, " dian ", minutes, " fen"});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // Both forms read the hour from ASCII digits: a span without one is no time.
    if (!ascii::contains_digit(text)) return std::nullopt;
    if (std::optional<std::string> spoken = marker_form(text)) return spoken;
    return colon_form(text);
}

}  // namespace veve::tn::zh::time
