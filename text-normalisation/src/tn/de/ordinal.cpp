#include "tn/de/ordinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/mod.h"

#include <array>
#include <string_view>

namespace veve::tn::de::ordinal {
namespace {

constexpr std::array<std::string_view, 9> IRREGULAR{"nullter", "erster",   "zweiter", "dritter", "vierter",
                                                    "fuenfter", "sechster", "siebter", "achter"};

// 1 to 8, index the value minus 1.
constexpr std::array<std::string_view, 8> IRREGULAR_TE{"erste",   "zweite",  "dritte", "vierte",
                                                       "fuenfte", "sechste", "siebte", "achte"};

// The ordinal of n with the ending `ending` ("te" or "ter"), which follows the number's last
// word: the words of a remainder of 1 to 19 take their own ordinal forms ("einhunderterste",
// "einhundertsiebte", "einhundertzehnte"), every other number the ending with "s" in front
// ("zwanzigste", "einhundertste"). `small` gives the forms of 1 to 8.
std::string ordinal_of(uint64_t n, std::string_view ending, std::string_view (*small)(uint32_t)) {
    std::string words = unsigned_to_words(n);
    const auto last = static_cast<uint32_t>(n % 100);
    if (last == 0 || last >= 20 || !is_spellable(n)) return words + "s" + std::string(ending);
    // The remainder below 100 is always the last word of the number, glued or after a space.
    words.resize(words.size() - two_digit_to_words(last).size());
    if (last <= 8) return words + std::string(small(last));
    return words + two_digit_to_words(last) + std::string(ending);
}

std::string_view small_te(uint32_t n) { return IRREGULAR_TE[n - 1]; }

std::string_view small_ter(uint32_t n) { return IRREGULAR[n]; }

}  // namespace

std::string ordinal_word_ter(uint64_t n) {
    if (n == 0) return std::string(IRREGULAR[0]);
    return ordinal_of(n, "ter", small_ter);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.size() < 2 || !text.ends_with('.')) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(text.substr(0, text.size() - 1));
    if (!value || *value == 0) return std::nullopt;
    return ordinal_of(*value, "te", small_te);
}

}  // namespace veve::tn::de::ordinal
