#include "tn/de/ordinal.h"

#include "tn/de/mod.h"

#include <array>
#include <string_view>

namespace veve::tn::de::ordinal {
namespace {

constexpr std::array<std::string_view, 9> IRREGULAR{"nullter", "erster",   "zweiter", "dritter", "vierter",
                                                    "fuenfter", "sechster", "siebter", "achter"};

}  // namespace

std::string ordinal_word_ter(uint64_t n) {
    if (n < IRREGULAR.size()) return std::string(IRREGULAR[n]);
    std::string words = unsigned_to_words(n);
    words += n < 20 ? "ter" : "ster";
    return words;
}

}  // namespace veve::tn::de::ordinal
