#include "EnglishNumbers.h"

#include "Alphabet.h"
#include "NumberTokens.h"
#include "tn/en/number_words.h"

namespace veve::grammars::en {
namespace {

using tn::en::ONES;
using tn::en::SCALES;
using tn::en::TENS;

std::string digit_text(int d) { return std::string(1, static_cast<char>('0' + d)); }

std::string below_hundred(int n) {
    if (n < 20) return std::string(ONES[static_cast<size_t>(n)]);
    std::string words(TENS[static_cast<size_t>(n / 10)]);
    if (n % 10 != 0) words += " " + std::string(ONES[static_cast<size_t>(n % 10)]);
    return words;
}

// Exactly two digits, 01 to 99, to their words.
Fst two_digits(bool leadingZero) {
    std::vector<Fst> paths;
    for (int n = leadingZero ? 1 : 10; n <= 99; ++n)
        paths.push_back(cross(digit_text(n / 10) + digit_text(n % 10), below_hundred(n)));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

Fst one_digit() {
    std::vector<Fst> paths;
    for (int d = 1; d <= 9; ++d) paths.push_back(cross(digit_text(d), ONES[static_cast<size_t>(d)]));
    return either(paths);
}

// A hundreds digit 1-9 and two more digits: "h hundred", then the rest after " and " or " ".
Fst hundreds(And mode) {
    std::vector<Fst> heads;
    for (int d = 1; d <= 9; ++d)
        heads.push_back(cross(digit_text(d), std::string(ONES[static_cast<size_t>(d)]) + " hundred"));
    const Fst head = either(heads);
    const Fst rest = either({remove("00"), then({insert(mode == And::with ? " and " : " "), two_digits(true)})});
    return then({head, rest});
}

// Exactly three digits, 001 to 999.
Fst three_digits(And mode) {
    Fst fst = either({then({remove("0"), two_digits(true)}), hundreds(mode)});
    optimize(fst);
    return fst;
}

// The first group: one to three digits, the first not zero.
Fst leading_group(And mode) {
    Fst fst = either({one_digit(), two_digits(false), hundreds(mode)});
    optimize(fst);
    return fst;
}

// The scale word of the group `position` places from the right (0: none).
std::string scale_suffix(int position) {
    if (position == 0) return "";
    return " " + std::string(SCALES[SCALES.size() - static_cast<size_t>(position)].word);
}

}  // namespace

Fst cardinal_words(And mode, int groups) {
    std::vector<Fst> lengths{cross("0", "zero")};
    for (int count = 1; count <= groups; ++count) {
        // Only the last group of three, the one below a thousand, carries "and".
        std::vector<Fst> parts{leading_group(count == 1 ? mode : And::without), insert(scale_suffix(count - 1))};
        for (int position = count - 2; position >= 0; --position) {
            const And groupMode = position == 0 ? mode : And::without;
            const Fst spoken = then({insert(" "), three_digits(groupMode), insert(scale_suffix(position))});
            parts.push_back(either({remove("000"), spoken}));
        }
        lengths.push_back(then(parts));
    }
    Fst fst = either(lengths);
    optimize(fst);
    return fst;
}

Fst value_words(And mode, int groups) {
    return after_leading_zeros(compose(then({byte_range('1', '9'), star(digit())}), cardinal_words(mode, groups)), "zero");
}

Fst digit_words() { return digit_by_digit(ONES); }

Fst without_commas(bool points) {
    // Commas only between two digits (or points): a comma after a number is punctuation.
    const Fst unit = points ? either({digit(), accept(".")}) : digit();
    return then({unit, star(then({optional(remove(",")), unit}))});
}

}  // namespace veve::grammars::en
