#include "tn/en/mod.h"

#include "ascii.h"
#include "tn/en/number_words.h"

#include <array>
#include <vector>

namespace veve::tn::en {
namespace {

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += ' ';
        out += part;
    }
    return out;
}

// The words below one hundred, without "and"; nothing for 0.
void append_below_hundred(std::string& out, uint32_t r) {
    if (r == 0) return;
    if (!out.empty()) out += ' ';
    if (r < 20) {
        out += ONES[r];
        return;
    }
    out += TENS[r / 10];
    if (r % 10 != 0) {
        out += ' ';
        out += ONES[r % 10];
    }
}

std::string plain_words(uint128 m);

// The count of one scale group: the chunk speller below two thousand, else the count's own
// groups. Counts of 2,000 or more arise only above 2 x 10^21, where the quintillion count itself
// is a number of several groups.
std::string count_words(uint128 count) {
    if (count < 2000) return chunk_to_words(static_cast<uint32_t>(count));
    return plain_words(count);
}

// Appends the scale groups of m, largest first, and leaves the rest below one thousand in m.
void append_scale_groups(uint128& m, std::vector<std::string>& parts) {
    for (const Scale& scale : SCALES) {
        if (m < scale.value) continue;
        parts.push_back(count_words(m / scale.value) + " " + std::string(scale.word));
        m %= scale.value;
    }
}

std::string plain_words(uint128 m) {
    std::vector<std::string> parts;
    append_scale_groups(m, parts);
    if (m > 0) parts.push_back(chunk_to_words(static_cast<uint32_t>(m)));
    return join(parts);
}

}  // namespace

std::string spell_digits(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (!ascii::is_digit(c)) continue;
        if (!out.empty()) out += ' ';
        out += ONES[c - '0'];
    }
    return out;
}

std::string chunk_to_words(uint32_t n) {
    if (n >= 2000) return plain_words(n);
    std::string out;
    if (n >= 100) {
        out += ONES[n / 100];
        out += " hundred";
    }
    append_below_hundred(out, n % 100);
    return out;
}

std::string number_to_words(int64_t n) {
    if (n == 0) return "zero";
    // The magnitude is taken unsigned, so the most negative value has one too.
    const uint64_t magnitude = n < 0 ? ~static_cast<uint64_t>(n) + 1 : static_cast<uint64_t>(n);
    std::string words = plain_words(magnitude);
    return n < 0 ? "minus " + words : words;
}

std::string number_to_words_and(uint128 n) {
    if (n == 0) return "zero";
    std::vector<std::string> parts;
    append_scale_groups(n, parts);
    const auto rest = static_cast<uint32_t>(n);
    if (rest == 0) return join(parts);
    std::string last;
    if (rest < 100) {
        append_below_hundred(last, rest);
    } else {
        last = std::string(ONES[rest / 100]) + " hundred";
        if (rest % 100 != 0) {
            last += " and";
            append_below_hundred(last, rest % 100);
        }
    }
    parts.push_back(std::move(last));
    return join(parts);
}

}  // namespace veve::tn::en
