/*
 * Reads "第3" and "3rd" alike as "dai san": parse() takes off the mark and dai() words the digits
 * left. A 第 whose rest declines still goes on to the suffixes, but the first suffix that matches
 * settles the answer.
 */
#include "tn/ja/ordinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/ja/mod.h"

#include <array>

namespace veve::tn::ja::ordinal {
namespace {

constexpr std::string_view DAI = "\u7B2C";  // 第
constexpr std::array<std::string_view, 4> SUFFIXES = {"st", "nd", "rd", "th"};

// Zero declines, as do values too large for spellable_words.
std::optional<std::string> dai(std::string_view digits) {
    if (!ascii::is_digits(digits)) return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(digits);
    if (!value || *value <= 0) return std::nullopt;
    const std::optional<std::string> words = spellable_words(*value);
    if (!words) return std::nullopt;
    return text::concat({"dai ", *words});
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.starts_with(DAI)) {
        if (std::optional<std::string> spoken = dai(text.substr(DAI.size()))) return spoken;
    }
    // The suffix is not checked against the number, so "3th" reads as "3rd" does.
    for (const std::string_view suffix : SUFFIXES) {
        if (text.ends_with(suffix)) return dai(text.substr(0, text.size() - suffix.size()));
    }
    return std::nullopt;
}

}  // namespace veve::tn::ja::ordinal
