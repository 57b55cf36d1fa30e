#include "tn/de/decimal.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/mod.h"

#include <array>
#include <cstdint>

namespace veve::tn::de::decimal {
namespace {

// Tried in this order, so that the longer word of a pair is found first.
constexpr std::array<std::string_view, 9> SCALE_WORDS{"billiarden", "billiarde", "billionen", "billion", "milliarden",
                                                      "milliarde",  "millionen", "million",   "tausend"};

struct Split {
    std::string_view number;
    std::string_view scale;
};

Split split_scale(std::string_view text) {
    for (const std::string_view word : SCALE_WORDS) {
        if (!text.ends_with(word)) continue;
        const std::string_view before = text::trim_view(text.substr(0, text.size() - word.size()));
        if (!before.empty()) return {before, word};
    }
    return {text, {}};
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    const Split split = split_scale(text);
    // A decimal comma, or a full stop with other than exactly three digits after it (those are
    // thousands): "2.1" and "1.5" are said as "2,1" and "1,5".
    size_t comma = split.number.find(',');
    if (comma == std::string_view::npos) {
        comma = split.number.find('.');
        if (comma == std::string_view::npos || split.number.size() - comma - 1 == 3) return std::nullopt;
    }
    std::string_view integer = split.number.substr(0, comma);
    const std::string_view fraction = split.number.substr(comma + 1);
    const bool negative = integer.starts_with('-');
    if (negative) integer.remove_prefix(1);
    if (!ascii::is_digits(fraction) || (!integer.empty() && !ascii::is_digits(integer))) return std::nullopt;
    int64_t value = 0;
    if (!integer.empty()) {
        const std::optional<int64_t> read = ascii::parse_int64(integer);
        // From 10^15 on the integer part has no words: the span stays as written.
        if (!read || !is_spellable(static_cast<uint64_t>(*read))) return std::nullopt;
        value = *read;
    }
    std::string out = negative ? "minus " : "";
    out += number_to_words(value);
    out += " komma ";
    out += spell_digits(fraction);
    if (!split.scale.empty()) {
        out += ' ';
        out += split.scale;
    }
    return out;
}

}  // namespace veve::tn::de::decimal
