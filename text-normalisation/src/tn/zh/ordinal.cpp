/*
 * Reads an ordinal by cutting off its 第 or English suffix and passing the rest to speak, which
 * accepts only a positive whole number in digits.
 */
#include "tn/zh/ordinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/zh/mod.h"

#include <array>

namespace veve::tn::zh::ordinal {
namespace {

std::optional<std::string> speak(std::string_view digits) {
    if (!ascii::is_digits(digits)) return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(digits);
    if (!value || *value <= 0) return std::nullopt;
    return text::concat({"di ", number_to_words(*value)});
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.size() < 3) return std::nullopt;
    constexpr std::string_view PREFIX = "第";
    // Space after the prefix is trimmed, so "第 3" is "di san"; the suffix form is not trimmed, so
    // "3 rd" declines.
    if (text.starts_with(PREFIX)) return speak(text::trim_view(text.substr(PREFIX.size())));
    constexpr std::array<std::string_view, 4> SUFFIXES = {"st", "nd", "rd", "th"};
    for (const std::string_view suffix : SUFFIXES) {
        if (text.ends_with(suffix)) return speak(text.substr(0, text.size() - suffix.size()));
    }
    return std::nullopt;
}

}  // namespace veve::tn::zh::ordinal
