/*
 * Checks the opening word first, then walks along the spaced "und"s and lets the cardinal reader
 * judge both sides of each, until one split gives two numbers.
 */
#include "itn/de/range.h"

#include "itn/de/cardinal.h"
#include "text.h"

#include <algorithm>

namespace veve::itn::de::range {
namespace {

constexpr std::string_view BETWEEN = "zwischen ";

bool is_lone_digit(std::string_view words) {
    const std::vector<std::string_view>& digits = *cardinal::PASSTHROUGH;
    return std::find(digits.begin(), digits.end(), words) != digits.end();
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    const bool opens = trimmed.size() > BETWEEN.size() &&
                       text::equals_ignoring_ascii_case(trimmed.substr(0, BETWEEN.size()), BETWEEN);
    if (!opens) return std::nullopt;
    const std::string lower = text::lowercase(trimmed);
    const std::string_view ends = std::string_view(lower).substr(BETWEEN.size());
    // An "und" with an unreadable side may belong to a number, so the search moves on to the next
    // one.
    for (size_t at = ends.find(" und "); at != std::string_view::npos; at = ends.find(" und ", at + 1)) {
        const std::string_view first = text::trim_view(ends.substr(0, at));
        const std::string_view second = text::trim_view(ends.substr(at + 5));
        const std::optional<int128> a = cardinal::words_to_number(first);
        const std::optional<int128> b = cardinal::words_to_number(second);
        if (!a || !b) continue;
        // Two lone digits end the search instead of trying a later "und": the first split with two
        // numbers decides, even when it declines.
        if (is_lone_digit(first) && is_lone_digit(second)) return std::nullopt;
        return text::concat({"zwischen ", to_decimal(*a), " und ", to_decimal(*b)});
    }
    return std::nullopt;
}

}  // namespace veve::itn::de::range
