#include "tn/en/roman.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/mod.h"
#include "tn/en/ordinal.h"
#include "tn/roman_reading.h"

#include <array>
#include <cstdint>

namespace veve::tn::en::roman {
namespace {

constexpr std::array<std::string_view, 6> KEYWORDS{"part", "class", "chapter", "article", "section", "paragraph"};

// Only capitals count: "did", "mix" and "Did" are words, not numerals. Only a numeral in its
// standard form is one ("XIV", "XC"): "IIII", "IC" or "VX" is letters, left as written.
std::optional<int64_t> numeral_value(std::string_view numeral) {
    return roman_reading::value_of(numeral);
}

bool is_keyword(std::string_view word) {
    const std::string lower = text::lowercase(word);
    for (const std::string_view keyword : KEYWORDS)
        if (keyword == lower) return true;
    return false;
}

// "Gamma", "Apollo": an ASCII capital and at least one ASCII small letter after it.
bool is_name(std::string_view word) {
    if (word.size() < 2 || !ascii::is_upper(word.front())) return false;
    for (const char c : word.substr(1))
        if (!ascii::is_lower(c)) return false;
    return true;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view word = text.substr(0, blank);
    const std::string_view numeral = text::trim_view(text.substr(blank + 1));
    if (numeral.empty()) return std::nullopt;
    const std::optional<int64_t> value = numeral_value(numeral);
    if (!value) return std::nullopt;
    if (is_keyword(word)) return std::string(word) + " " + number_to_words(*value);
    if (numeral.size() > 1 && is_name(word)) return std::string(word) + " " + ordinal::number_to_ordinal_words(*value);
    return std::nullopt;
}

}  // namespace veve::tn::en::roman
