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

}  // namespace

std::string ordinal_word_ter(uint64_t n) {
    if (n < IRREGULAR.size()) return std::string(IRREGULAR[n]);
    std::string words = unsigned_to_words(n);
    words += n < 20 ? "ter" : "ster";
    return words;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.size() < 2 || !text.ends_with('.')) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(text.substr(0, text.size() - 1));
    if (!value || *value == 0) return std::nullopt;
    if (*value <= IRREGULAR_TE.size()) return std::string(IRREGULAR_TE[*value - 1]);
    std::string words = unsigned_to_words(*value);
    words += *value < 20 ? "te" : "ste";
    return words;
}

}  // namespace veve::tn::de::ordinal
