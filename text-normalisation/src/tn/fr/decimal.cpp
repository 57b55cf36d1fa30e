#include "tn/fr/decimal.h"

#include "ascii.h"
#include "text.h"
#include "tn/fr/mod.h"

#include <array>

namespace veve::tn::fr::decimal {
namespace {

// Matched as written, case and all; none is the ending of another.
constexpr std::array<std::string_view, 7> SCALE_WORDS{"billiard", "billion", "milliard", "milliards",
                                                      "million",  "millions", "mille"};

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    std::string_view number = trimmed;
    std::string_view scale;
    for (const std::string_view word : SCALE_WORDS) {
        if (!trimmed.ends_with(word)) continue;
        const std::string_view before = text::trim_view(trimmed.substr(0, trimmed.size() - word.size()));
        if (before.empty()) continue;
        number = before;
        scale = word;
        break;
    }
    size_t split = std::string_view::npos;
    if (number.find(',') != std::string_view::npos && number.find('.') == std::string_view::npos) {
        split = number.find(',');
    } else {
        split = number.find('.');
    }
    if (split == std::string_view::npos) return std::nullopt;
    std::string_view integer = number.substr(0, split);
    const std::string_view fraction = number.substr(split + 1);
    const bool negative = integer.starts_with('-');
    if (negative) integer.remove_prefix(1);
    if (!integer.empty() && !ascii::is_digits(integer)) return std::nullopt;
    if (!ascii::is_digits(fraction)) return std::nullopt;
    const std::optional<int64_t> value = integer.empty() ? 0 : ascii::parse_int64(integer);
    if (!value) return std::nullopt;
    std::string out = negative ? "moins " : "";
    out += number_to_words(*value);
    out += " virgule ";
    out += spell_digits(fraction);
    if (!scale.empty()) {
        out += ' ';
        out += scale;
    }
    return out;
}

}  // namespace veve::tn::fr::decimal
