#include "tn/zh/mod.h"

#include "ascii.h"

#include <array>
#include <vector>

namespace veve::tn::zh {
namespace {

constexpr std::array<std::string_view, 10> DIGITS = {"ling", "yi", "er", "san", "si", "wu", "liu", "qi", "ba", "jiu"};

struct Scale {
    uint64_t value;
    std::string_view word;
};

constexpr std::array<Scale, 4> SCALES = {{{10'000'000'000'000'000ULL, "jing"},
                                          {1'000'000'000'000ULL, "zhao"},
                                          {100'000'000ULL, "yi"},
                                          {10'000ULL, "wan"}}};

// The words joined with single spaces. (Kept free of the library's ICU-backed text helpers: the
// grammar builder compiles this speller on its own.)
std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += ' ';
        out += item;
    }
    return out;
}

std::string spaced(std::string_view first, std::string_view second) {
    std::string out(first);
    out += ' ';
    out += second;
    return out;
}

}  // namespace

std::string wan_group_to_words(uint16_t group) {
    const unsigned thousands = group / 1000 % 10;
    const unsigned hundreds = group / 100 % 10;
    const unsigned tens = group / 10 % 10;
    const unsigned units = group % 10;
    std::vector<std::string> words;
    if (thousands != 0) words.push_back(spaced(DIGITS[thousands], "qian"));
    if (hundreds != 0) {
        words.push_back(spaced(DIGITS[hundreds], "bai"));
    } else if (thousands != 0 && (tens != 0 || units != 0)) {
        words.emplace_back("ling");
    }
    if (tens != 0) {
        // 10 to 19 on their own are the bare "shi"; after a higher place the tens digit is spoken.
        if (thousands == 0 && hundreds == 0 && tens == 1) {
            words.emplace_back("shi");
        } else {
            words.push_back(spaced(DIGITS[tens], "shi"));
        }
    } else if (hundreds != 0 && units != 0) {
        words.emplace_back("ling");
    }
    if (units != 0) words.emplace_back(DIGITS[units]);
    return join(words);
}

std::string unsigned_to_words(uint64_t n) {
    std::vector<std::string> items;
    for (const Scale& scale : SCALES) {
        if (n < scale.value) continue;
        const uint64_t group = n / scale.value;
        n %= scale.value;
        items.push_back(spaced(wan_group_to_words(static_cast<uint16_t>(group)), scale.word));
    }
    if (n != 0) {
        if (n < 1000 && !items.empty()) items.emplace_back("ling");
        items.push_back(wan_group_to_words(static_cast<uint16_t>(n)));
    }
    return join(items);
}

std::string number_to_words(int64_t n) {
    if (n == 0) return "ling";
    if (n > 0) return unsigned_to_words(static_cast<uint64_t>(n));
    const uint64_t magnitude = ~static_cast<uint64_t>(n) + 1;
    return spaced("fu", unsigned_to_words(magnitude));
}

std::string spell_digits(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (!ascii::is_digit(c)) continue;
        if (!out.empty()) out += ' ';
        out += DIGITS[static_cast<size_t>(c - '0')];
    }
    return out;
}

}  // namespace veve::tn::zh
