#include "tn/slash_readings.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>
#include <optional>
#include <vector>

// The work stands in a namespace of its own: the sources of the library are compiled in batches,
// and the first readings' own helpers have names of the same kind.
namespace veve::tn::slash_work {
namespace {

using first_readings::Readings;
using first_readings::SlashWords;
using first_readings::Word;
using first_readings::Words;

// The two numbers around the one slash of a text of digits and a slash ("39/2015").
struct SlashedNumbers {
    std::string_view left, right;
};

std::optional<SlashedNumbers> slashed_numbers(std::string_view text) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos) return std::nullopt;
    const std::string_view left = text.substr(0, slash), right = text.substr(slash + 1);
    if (!ascii::is_digits(left) || !ascii::is_digits(right) || left.size() > 6 || right.size() > 6) return std::nullopt;
    return SlashedNumbers{left, right};
}

bool is_year_number(std::string_view digits) {
    if (digits.size() != 4) return false;
    const uint32_t value = *ascii::parse_uint32(digits);
    return value >= 1900 && value <= 2099;
}

// Halves, thirds, quarters, fifths, sixths, eighths, sixteenths and hundredths, the first number
// smaller: a fraction more often than a date ("3/4", "1/2", "7/8"; not "3/10", a date as often).
bool is_common_fraction(const SlashedNumbers& numbers) {
    static constexpr uint32_t DENOMINATORS[] = {2, 3, 4, 5, 6, 8, 16, 32, 64, 100};
    const uint32_t top = *ascii::parse_uint32(numbers.left), bottom = *ascii::parse_uint32(numbers.right);
    return top < bottom && std::find(std::begin(DENOMINATORS), std::end(DENOMINATORS), bottom) != std::end(DENOMINATORS);
}

bool one_of(std::string_view lowered, Words words) { return first_readings::is_one_of(lowered, words); }

bool ends_with_any(std::string_view text, Words words) {
    return std::any_of(words.begin(), words.end(), [text](std::string_view w) { return !w.empty() && text.ends_with(w); });
}

bool starts_with_any(std::string_view text, Words words) {
    return std::any_of(words.begin(), words.end(), [text](std::string_view w) { return !w.empty() && text.starts_with(w); });
}

// The runs of a word that may be two numbers and a slash: its core where words stand apart, the
// runs of digits and marks inside it where they touch.
std::vector<std::pair<size_t, size_t>> candidates(const Readings& readings, const Word& word, bool unspaced) {
    if (!unspaced) return {{word.core_begin, word.core_end}};
    if (readings.text(word).find('/') == std::string_view::npos) return {};
    return first_readings::number_runs(readings, word);
}

// A day and a month with a slash that may be a date, and whether the words around make it one.
struct DateCandidate {
    size_t word, begin, end;
    bool dated;
};

void slashes_in(Readings& readings, const SlashWords& words, bool unspaced) {
    if (!readings.holds('/')) return;
    const std::string_view s = readings.sentence();
    const std::vector<Word>& all = readings.words();
    std::vector<DateCandidate> dates;
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        if (readings.text(word).find('/') == std::string_view::npos) continue;
        for (const auto& [begin, end] : candidates(readings, word, unspaced)) {
            const std::string_view text = s.substr(begin, end - begin);
            const std::optional<SlashedNumbers> numbers = slashed_numbers(text);
            if (!numbers) continue;
            // The words around it: the words before and after it, or where words touch, the text
            // of its own word before and after it (the words around when it has none).
            const bool first = begin == word.begin || (!unspaced && begin == word.core_begin);
            const bool last = end == word.end || (!unspaced && end == word.core_end);
            const std::string before_word = i > 0 && !readings.ends_clause(i - 1) ? readings.lowered(i - 1) : std::string();
            const std::string after_word = i + 1 < all.size() && !readings.ends_clause(i) ? readings.lowered(i + 1) : std::string();
            const std::string_view before_text = s.substr(word.begin, begin - word.begin);
            const std::string_view after_text = s.substr(end, word.end - end);
            const auto after_date_word = [&](Words list) {
                if (unspaced && !before_text.empty()) return ends_with_any(before_text, list);
                return (unspaced ? ends_with_any(before_word, list) : one_of(before_word, list)) && first;
            };
            const auto before_date_word = [&](Words list) {
                if (unspaced && !after_text.empty()) return starts_with_any(after_text, list);
                return (unspaced ? starts_with_any(after_word, list) : one_of(after_word, list)) && last;
            };
            const bool referenced = !unspaced && first && one_of(before_word, words.reference_words);
            if (!referenced && words.month_and_year) {
                if (const std::optional<std::string> said = words.month_and_year(text)) {
                    readings.add(begin, end, {Reading::date, std::string(text), *said, unspaced ? false : !first || !last});
                    continue;
                }
            }
            const bool reference = words.cardinal && !words.slash.empty() &&
                                   (is_year_number(numbers->left) || is_year_number(numbers->right) || referenced);
            if (reference) {
                const std::optional<std::string> left = words.cardinal(numbers->left), right = words.cardinal(numbers->right);
                if (left && right)
                    readings.add(begin, end, {Reading::other, std::string(text), text::concat({*left, " ", words.slash, " ", *right}),
                                              !unspaced});
                continue;
            }
            if (!words.date || numbers->left.size() > 2 || numbers->right.size() > 2) continue;
            const bool dated = after_date_word(words.before) || before_date_word(words.after) ||
                               ((after_date_word(words.before_unless_fraction) || before_date_word(words.after_unless_fraction)) &&
                                !is_common_fraction(*numbers));
            dates.push_back({i, begin, end, dated});
        }
    }
    // A slash apart between two whole numbers ("365 / 12", "Ley 39 / 2015") is a fraction's only
    // between small ones ("3 / 4", read with the fractions); else the language's word for it,
    // as a reference's. Beside more numbers ("12 365 / 12") it is left to the classes.
    if (words.cardinal && !words.slash.empty()) {
        for (size_t i = 1; i + 1 < all.size(); ++i) {
            const std::optional<first_readings::SpacedSlash> slash = first_readings::spaced_slash(readings, i, unspaced);
            if (!slash) continue;
            const std::string_view left = s.substr(slash->left_begin, slash->left_end - slash->left_begin);
            const std::string_view right = s.substr(slash->right_begin, slash->right_end - slash->right_begin);
            const auto more = [&](size_t k) { return k < all.size() && ascii::is_digits(readings.core(all[k])); };
            if (!unspaced && ((i >= 2 && slash->left_begin == all[i - 1].begin && more(i - 2)) ||
                              (slash->right_end == all[i + 1].end && more(i + 2))))
                continue;
            if (first_readings::spaced_fraction(left, right) || left.size() > 6 || right.size() > 6) continue;
            const std::optional<std::string> a = words.cardinal(left), b = words.cardinal(right);
            if (a && b)
                readings.add(slash->left_begin, slash->right_end,
                             {Reading::other, text::concat({left, "/", right}), text::concat({*a, " ", words.slash, " ", *b})});
        }
    }
    // Two of them joined by a word of a range ("from 4/9 to 4/12", "2/10〜2/14まで") are dates
    // alike when one is.
    const auto joined = [&](const DateCandidate& a, const DateCandidate& b) {
        if (!unspaced)
            return b.word == a.word + 2 && all[a.word].core_end == all[a.word].end && one_of(readings.lowered(a.word + 1), words.joining);
        const std::string_view between = s.substr(a.end, b.begin - a.end);
        return a.end <= b.begin && one_of(between, words.joining);
    };
    for (size_t k = 1; k < dates.size(); ++k) {
        if (!joined(dates[k - 1], dates[k])) continue;
        const bool dated = dates[k - 1].dated || dates[k].dated;
        dates[k - 1].dated = dates[k].dated = dated;
    }
    for (size_t k = dates.size(); k > 1; --k) {
        if (joined(dates[k - 2], dates[k - 1]) && dates[k - 1].dated) dates[k - 2].dated = true;
    }
    for (const DateCandidate& date : dates) {
        if (!date.dated) continue;
        const std::string_view text = s.substr(date.begin, date.end - date.begin);
        const Word& word = all[date.word];
        const bool whole = unspaced || (date.begin == word.core_begin && date.end == word.core_end);
        if (const std::optional<std::string> said = words.date(text))
            readings.add(date.begin, date.end, {Reading::date, std::string(text), *said, !whole});
    }
}

}  // namespace
}  // namespace veve::tn::slash_work

namespace veve::tn::first_readings {

void read_slashes(Readings& readings, const SlashWords& words, bool unspaced) {
    slash_work::slashes_in(readings, words, unspaced);
}

}  // namespace veve::tn::first_readings
