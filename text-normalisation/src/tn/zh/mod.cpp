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
    // The groups of four digits from the top, the units group last.
    std::array<uint64_t, SCALES.size() + 1> groups{};
    for (size_t i = 0; i < SCALES.size(); ++i) {
        groups[i] = n / SCALES[i].value;
        n %= SCALES[i].value;
    }
    groups.back() = n;
    size_t last = groups.size();
    for (size_t i = groups.size(); i-- > 0;) {
        if (groups[i] != 0) {
            last = i;
            break;
        }
    }
    // A gap of zeros between two groups spoken (a zero group, or the leading zeros of a group
    // below 1000) is read "ling" once, before the lower group. A number whose lower groups end in
    // a round group keeps the short reading (100010000 is "yi yi yi wan").
    std::vector<std::string> items;
    bool gap = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        const uint64_t group = groups[i];
        if (group == 0) {
            gap = !items.empty();
            continue;
        }
        const bool units = i + 1 == groups.size();
        if (!items.empty() && (gap || group < 1000) && (units || i != last)) items.emplace_back("ling");
        const std::string words = wan_group_to_words(static_cast<uint16_t>(group));
        items.push_back(units ? words : spaced(words, SCALES[i].word));
        gap = false;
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
