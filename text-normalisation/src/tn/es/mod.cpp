#include "tn/es/mod.h"

#include "tn/es/number_words.h"
#include "tn/number_speller.h"

#include <vector>

namespace veve::tn::es {

std::string chunk_to_words(uint32_t n) {
    const uint32_t r = n % 100;
    std::string out;
    if (n >= 100) {
        if (n < 200 && r == 0) return "cien";
        out = HUNDREDS[n / 100 - 1];
        if (r == 0) return out;
        out += ' ';
    } else if (r == 0) {
        return "";
    }
    if (r < 30) {
        out += UNITS[r];
    } else {
        out += TENS[r / 10 - 3];
        if (r % 10 != 0) {
            out += " y ";
            out += UNITS[r % 10];
        }
    }
    return out;
}

bool is_spellable(uint64_t magnitude) {
    constexpr uint64_t billon = 1'000'000'000'000ULL;
    return magnitude < 1000 * billon && magnitude % billon < 1'000'000'000ULL;
}

std::string unsigned_to_words(uint64_t n) {
    if (!is_spellable(n)) return spell_digits(std::to_string(n));
    std::vector<std::string> parts;
    for (const Scale& scale : SCALES) {
        if (n < scale.value) continue;
        const uint64_t q = n / scale.value;
        n %= scale.value;
        const auto count = static_cast<uint32_t>(q);
        if (scale.value == 1000) {
            parts.push_back(q == 1 ? std::string("mil") : chunk_to_words(count) + " mil");
        } else if (q == 1) {
            parts.push_back("un " + std::string(scale.singular));
        } else {
            parts.push_back(chunk_to_words(count) + " " + std::string(scale.plural));
        }
    }
    if (n > 0) parts.push_back(chunk_to_words(static_cast<uint32_t>(n)));
    return number_speller::joined(parts);
}

std::string number_to_words(int64_t n) { return number_speller::signed_words(n, "cero", "menos ", unsigned_to_words); }

std::string spell_digits(std::string_view text) { return number_speller::spell_digits(text, UNITS); }

}  // namespace veve::tn::es
