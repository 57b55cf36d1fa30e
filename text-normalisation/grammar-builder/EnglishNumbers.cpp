#include "EnglishNumbers.h"

#include "Alphabet.h"
#include "NumberTokens.h"
#include "tn/en/date.h"
#include "tn/en/mod.h"
#include "tn/en/number_words.h"
#include "tn/en/ordinal.h"
#include "tn/en/time.h"

#include <string>
#include <utility>
#include <vector>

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

Fst amount_words(int groups) {
    // The last group: nothing for 000, "and" and the words below a hundred, or the hundreds with
    // "and" ("two hundred and five").
    const Fst last = either({remove("000"), then({remove("0"), insert(" and "), two_digits(true)}),
                             then({insert(" "), hundreds(And::with)})});
    std::vector<Fst> lengths{cross("0", "zero"), leading_group(And::with)};
    for (int count = 2; count <= groups; ++count) {
        std::vector<Fst> parts{leading_group(And::without), insert(scale_suffix(count - 1))};
        for (int position = count - 2; position >= 1; --position) {
            const Fst spoken = then({insert(" "), three_digits(And::without), insert(scale_suffix(position))});
            parts.push_back(either({remove("000"), spoken}));
        }
        parts.push_back(last);
        lengths.push_back(then(parts));
    }
    Fst fst = either(lengths);
    optimize(fst);
    return after_leading_zeros(compose(then({byte_range('1', '9'), star(digit())}), fst), "zero");
}

Fst value_words(And mode, int groups) {
    return after_leading_zeros(compose(then({byte_range('1', '9'), star(digit())}), cardinal_words(mode, groups)), "zero");
}

Fst digit_words() { return digit_by_digit(ONES); }

namespace {

// Every pair of the list as one transducer.
Fst table_of(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<Fst> paths;
    paths.reserve(pairs.size());
    for (const auto& [written, spoken] : pairs) paths.push_back(cross(written, spoken));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

std::string padded(uint32_t n, size_t width) {
    std::string text = std::to_string(n);
    while (text.size() < width) text.insert(0, "0");
    return text;
}

// The written forms of a count of one or two digits: "7" and "07", "12".
std::vector<std::string> one_or_two_digits(uint32_t n) {
    if (n < 10) return {std::to_string(n), padded(n, 2)};
    return {std::to_string(n)};
}

}  // namespace

Fst year_words() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (uint32_t year = 0; year <= 9999; ++year) pairs.emplace_back(padded(year, 4), tn::en::date::verbalize_year(year));
    return table_of(pairs);
}

Fst decade_words() {
    std::vector<std::pair<std::string, std::string>> pairs;
    const auto add = [&](const std::string& digits, const std::string& words) {
        const size_t lastSpace = words.rfind(' ');
        const size_t lastStart = lastSpace == std::string::npos ? 0 : lastSpace + 1;
        const auto plural = tn::en::date::pluralize_decade_word(std::string_view(words).substr(lastStart));
        if (plural) pairs.emplace_back(digits, words.substr(0, lastStart) + std::string(*plural));
    };
    for (uint32_t year = 1000; year <= 9990; year += 10) add(std::to_string(year), tn::en::date::verbalize_year(year));
    for (uint32_t tens = 10; tens <= 90; tens += 10) add(std::to_string(tens), tn::en::number_to_words(tens));
    return table_of(pairs);
}

Fst day_words() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (uint32_t day = 1; day <= 31; ++day)
        for (const std::string& written : one_or_two_digits(day)) pairs.emplace_back(written, tn::en::date::ordinal_word(day));
    return table_of(pairs);
}

Fst clock_words(bool oclock) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (uint32_t hour = 0; hour <= 23; ++hour)
        for (const std::string& h : one_or_two_digits(hour))
            for (uint32_t minute = 0; minute <= 59; ++minute)
                for (const std::string& m : one_or_two_digits(minute))
                    pairs.emplace_back(h + ":" + m, tn::en::time::spell_hour_minute(hour, minute, oclock));
    // The end of a day, without a marker only.
    if (oclock) pairs.emplace_back("24:00", tn::en::time::spell_hour_minute(24, 0, true));
    return table_of(pairs);
}

Fst ordinal_words(int groups) {
    // The cardinal words without "and", the last word made ordinal as the ordinal class makes it.
    std::vector<std::string_view> vocabulary(ONES.begin(), ONES.end());
    for (const std::string_view tens : TENS)
        if (!tens.empty()) vocabulary.push_back(tens);
    vocabulary.push_back("hundred");
    for (const auto& scale : SCALES) vocabulary.push_back(scale.word);
    std::vector<Fst> kept, last;
    for (const std::string_view word : vocabulary) {
        kept.push_back(accept(std::string(word) + " "));
        last.push_back(cross(word, tn::en::ordinal::cardinal_to_ordinal(word)));
    }
    Fst ordinalized = then({star(either(kept)), either(last)});
    optimize(ordinalized);
    Fst fst = compose(value_words(And::without, groups), ordinalized);
    optimize(fst);
    return fst;
}

Fst without_commas(bool points) {
    // Commas only between two digits (or points): a comma after a number is punctuation.
    const Fst unit = points ? either({digit(), accept(".")}) : digit();
    return then({unit, star(then({optional(remove(",")), unit}))});
}

}  // namespace veve::grammars::en
