#include "tn/es/time.h"

#include "ascii.h"
#include "text.h"
#include "tn/es/mod.h"

namespace veve::tn::es::time {

std::string format_time(uint32_t hour, uint32_t minute) {
    if (minute == 0 && hour == 0) return "medianoche";
    if (minute == 0 && hour == 12) return "mediodia";
    const std::string hour_words = number_to_words(hour);
    if (minute == 0) return text::concat({hour_words, " en punto"});
    return text::concat({hour_words, " ", number_to_words(minute)});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<uint32_t> hour = ascii::parse_uint32(text::trim_view(text.substr(0, colon)));
    const std::optional<uint32_t> minute = ascii::parse_uint32(text::trim_view(text.substr(colon + 1)));
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    return format_time(*hour, *minute);
}

}  // namespace veve::tn::es::time
