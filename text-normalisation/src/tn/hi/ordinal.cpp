#include "tn/hi/ordinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/hi/mod.h"

#include <array>

namespace veve::tn::hi::ordinal {
namespace {

constexpr std::array<std::string_view, 10> FIRST_TEN{"pehla",      "doosra",   "teesra",   "chautha", "paanchvaan",
                                                     "chhathvaan", "saatvaan", "aathvaan", "nauvaan", "dasvaan"};

constexpr std::array<std::string_view, 6> MARKS{"vaan", "veen", "th", "st", "nd", "rd"};

// The number before the mark, or nothing when no mark ends the text.
std::optional<std::string_view> without_mark(std::string_view text) {
    for (const std::string_view mark : MARKS) {
        if (text.ends_with(mark)) return text.substr(0, text.size() - mark.size());
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::optional<std::string_view> digits = without_mark(text::trim_view(span));
    if (!digits || !ascii::is_digits(*digits)) return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(*digits);
    if (!value || *value == 0) return std::nullopt;
    if (*value <= 10) return std::string(FIRST_TEN[static_cast<size_t>(*value - 1)]);
    std::string out = number_to_words(*value);
    out += "vaan";
    return out;
}

}  // namespace veve::tn::hi::ordinal
