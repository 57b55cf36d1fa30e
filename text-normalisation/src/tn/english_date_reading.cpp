#include "tn/english_date_reading.h"

#include "ascii.h"
#include "text.h"
#include "tn/date_reading.h"

#include <algorithm>
#include <string>

namespace veve::tn::english_date_reading {
namespace {

using first_readings::Readings;
using first_readings::Word;

constexpr std::string_view ENGLISH_MONTH_NAMES[] = {"january", "february", "march",     "april",   "may",      "june",
                                                    "july",    "august",   "september", "october", "november", "december"};

bool is_english_month(std::string_view lowered) {
    return std::find(std::begin(ENGLISH_MONTH_NAMES), std::end(ENGLISH_MONTH_NAMES), lowered) != std::end(ENGLISH_MONTH_NAMES);
}

// A day of one or two digits, with its English ending where it has one ("5", "3rd").
bool is_english_day(std::string_view core, bool with_ending) {
    const std::string_view digits =
        with_ending ? date_reading::without_suffixes(core, date_reading::ENGLISH_DAY_SUFFIXES) : core;
    if (digits.empty() || digits.size() > 2 || (digits.size() < core.size() && digits.size() + 2 != core.size())) return false;
    return date_reading::day_of(digits).has_value();
}

// A year of four digits, or of two as the date class reads it after a comma ("January 5, 24").
bool is_year(std::string_view core) { return (core.size() == 4 || core.size() == 2) && ascii::is_digits(core); }

// Whether the word stands without marks before its core (no bracket or quotation mark opens it).
bool opens_bare(const Word& word) { return word.core_begin == word.begin; }
bool closes_bare(const Word& word) { return word.core_end == word.end; }

// The short names of the months the English date class reads with their full stop.
constexpr std::string_view ENGLISH_SHORT_MONTHS[] = {"jan", "feb", "mar", "apr", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec"};

bool is_english_short_month(std::string_view lowered) {
    return std::find(std::begin(ENGLISH_SHORT_MONTHS), std::end(ENGLISH_SHORT_MONTHS), lowered) != std::end(ENGLISH_SHORT_MONTHS);
}

}  // namespace

void read_days_and_months_at_end(Readings& readings, first_readings::Reader date) {
    if (!readings.holds('.') || !readings.holds_digit()) return;
    const std::vector<Word>& all = readings.words();
    const std::string_view sentence = readings.sentence();
    for (size_t i = 1; i < all.size(); ++i) {
        const Word& month = all[i];
        // The month's full stop alone after its core, the last mark of the word.
        if (month.core_end + 1 != month.end || sentence[month.core_end] != '.' || !opens_bare(month)) continue;
        const std::string_view core = readings.core(month);
        if (core.size() < 3 || core.size() > 9 || !ascii::is_letter(core.front())) continue;
        const std::string lowered = ascii::lower(core);
        if (!is_english_month(lowered) && !is_english_short_month(lowered)) continue;
        const Word& day = all[i - 1];
        if (!opens_bare(day) || !closes_bare(day) || !is_english_day(readings.core(day), false)) continue;
        // The stop ends the sentence: nothing but closing marks after it, or a word that does not
        // go on in lower case.
        if (i + 1 < all.size()) {
            const std::string_view next = readings.text(all[i + 1]);
            if (next.empty() || ascii::is_lower(next.front()) || ascii::is_digit(next.front())) continue;
        }
        size_t begin = day.core_begin;
        if (i >= 2 && readings.lowered(i - 2) == "the" && closes_bare(all[i - 2])) begin = all[i - 2].core_begin;
        const size_t end = month.core_end;
        if (readings.taken(begin, end)) continue;
        const std::string written(sentence.substr(begin, end - begin));
        if (const std::optional<std::string> said = date(written)) readings.add(begin, end, {Reading::date, written, *said});
    }
}

void read(Readings& readings, first_readings::Reader date) {
    const std::vector<Word>& all = readings.words();
    const std::string_view sentence = readings.sentence();
    const auto add = [&](size_t first, size_t last, const std::string& asked) {
        if (const std::optional<std::string> said = date(asked)) {
            const size_t begin = all[first].core_begin, end = all[last].core_end;
            readings.add(begin, end, {Reading::date, std::string(sentence.substr(begin, end - begin)), *said});
            return true;
        }
        return false;
    };
    const auto starts_with_digit = [&](size_t index) {
        const std::string_view core = readings.core(all[index]);
        return !core.empty() && ascii::is_digit(core.front());
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string_view month = readings.core(all[i]);
        // Most words are no month: a month name is at least three letters and begins with one, and
        // a day stands beside it.
        if (month.size() < 3 || month.size() > 9 || !ascii::is_letter(month.front())) continue;
        if (!(i + 1 < all.size() && starts_with_digit(i + 1)) && !(i > 0 && starts_with_digit(i - 1))) continue;
        if (!is_english_month(ascii::lower(month))) continue;
        // The month first: "January 5", "January 5, 2024", "January 5th 2024".
        if (i + 1 < all.size() && closes_bare(all[i]) && opens_bare(all[i + 1]) && is_english_day(readings.core(all[i + 1]), true)) {
            const std::string_view day = readings.core(all[i + 1]);
            const std::string_view after_day = sentence.substr(all[i + 1].core_end, all[i + 1].end - all[i + 1].core_end);
            const bool year = i + 2 < all.size() && (after_day.empty() || after_day == ",") && opens_bare(all[i + 2]) &&
                              is_year(readings.core(all[i + 2]));
            if (year && add(i, i + 2, text::concat({month, " ", day, ", ", readings.core(all[i + 2])}))) {
                i += 2;
                continue;
            }
            if (add(i, i + 1, text::concat({month, " ", day}))) {
                ++i;
                continue;
            }
        }
        // The day first, with its year: "5 January 2024".
        if (i > 0 && i + 1 < all.size() && closes_bare(all[i - 1]) && opens_bare(all[i]) && closes_bare(all[i]) &&
            opens_bare(all[i + 1]) && is_english_day(readings.core(all[i - 1]), false) && is_year(readings.core(all[i + 1]))) {
            if (add(i - 1, i + 1, text::concat({month, " ", readings.core(all[i - 1]), ", ", readings.core(all[i + 1])}))) ++i;
        }
    }
}

}  // namespace veve::tn::english_date_reading
