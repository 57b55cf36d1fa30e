#pragma once

#include "ascii.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the German, Spanish and French number spellers do alike; each brings its words. Header
// only and C++17-clean: the grammar builder compiles the spellers too.
namespace veve::tn::number_speller {

// The words of the text's digits one by one between spaces ("zwei null eins"); other characters
// are passed over. The first ten words are those of the digits.
template <size_t N>
std::string spell_digits(std::string_view text, const std::array<std::string_view, N>& words) {
    static_assert(N >= 10);
    std::string out;
    for (const char c : text) {
        if (!ascii::is_digit(c)) continue;
        if (!out.empty()) out += ' ';
        out += words[static_cast<size_t>(c - '0')];
    }
    return out;
}

// The parts between single spaces.
inline std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += ' ';
        out += part;
    }
    return out;
}

// The words of n: `zero` for 0, `minus` (with its space) and the words of the magnitude when
// negative.
inline std::string signed_words(int64_t n, std::string_view zero, std::string_view minus,
                                std::string (*magnitude_words)(uint64_t)) {
    if (n == 0) return std::string(zero);
    if (n > 0) return magnitude_words(static_cast<uint64_t>(n));
    std::string out(minus);
    out += magnitude_words(~static_cast<uint64_t>(n) + 1);
    return out;
}

}  // namespace veve::tn::number_speller
