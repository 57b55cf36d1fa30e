/*
 * Reads a spoken date and writes it in digits, keeping the month as the input spelled it. The span
 * is trimmed and lower-cased, then tried against a fixed order of readings, from quarters, eras
 * and decades through the month forms to a year alone, and the first answer wins. Quarters, month
 * forms and lone years share one year reader, which handles thousands, a century followed by its
 * years, and plain numbers. A separate entry point takes two-group years that the lone-year
 * reading leaves out, such as "twenty twenty".
 */
#include "itn/en/date.h"

#include "ascii.h"
#include "itn/en/cardinal.h"
#include "itn/en/ordinal.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace veve::itn::en::date {
namespace {

constexpr std::array<std::string_view, 12> MONTHS = {"january", "february", "march",     "april",   "may",      "june",
                                                     "july",    "august",   "september", "october", "november", "december"};
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> QUARTERS = {{
    {"first quarter of ", "Q1"}, {"second quarter of ", "Q2"}, {"third quarter of ", "Q3"}, {"fourth quarter of ", "Q4"},
}};
// The suffixes begin with a space, so the era must stand as a word of its own: "nomad" does not
// end in one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> ERAS = {{
    {" b c", "BC"}, {" bc", "BC"}, {" a d", "AD"}, {" ad", "AD"},
}};
constexpr std::array<std::pair<std::string_view, int>, 8> DECADES = {{
    {"twenties", 20}, {"thirties", 30}, {"forties", 40}, {"fifties", 50},
    {"sixties", 60},  {"seventies", 70}, {"eighties", 80}, {"nineties", 90},
}};
// These are the leading digits of a decade, joined to its value as text: "21" and "30" make
// "2130s". CENTURIES holds whole years instead, to which a number is added.
constexpr std::array<std::pair<std::string_view, int>, 12> DECADE_CENTURIES = {{
    {"ten", 10},       {"eleven", 11},   {"twelve", 12},    {"thirteen", 13}, {"fourteen", 14},   {"fifteen", 15},
    {"sixteen", 16},   {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19}, {"twenty", 20},     {"twenty one", 21},
}};
// "ten" is absent, so parse_year_number does not take "ten fifteen" for the year 1015. Years that
// begin with "ten" are read by parse_two_group_year, and decade answers "ten hundreds" by itself.
constexpr std::array<std::pair<std::string_view, int>, 10> CENTURIES = {{
    {"eleven", 1100},    {"twelve", 1200},   {"thirteen", 1300}, {"fourteen", 1400}, {"fifteen", 1500},
    {"sixteen", 1600},   {"seventeen", 1700}, {"eighteen", 1800}, {"nineteen", 1900}, {"twenty", 2000},
}};
// The centuries that a two-group year after "in" may begin with beyond the teen ones that
// bare_year reads: "in ten sixty six" is 1066.
constexpr std::array<std::string_view, 3> EARLY_CENTURIES = {"ten", "eleven", "twelve"};
// This must hold every word of EARLY_CENTURIES, because parse_two_group_year uses the looked-up
// value without checking that there is one.
constexpr std::array<std::pair<std::string_view, int>, 3> CENTURIES_FROM_TEN = {{
    {"ten", 1000}, {"eleven", 1100}, {"twelve", 1200},
}};
constexpr std::array<std::string_view, 9> TEEN_CENTURIES = {"eleven",  "twelve",    "thirteen", "fourteen", "fifteen",
                                                            "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::array<std::string_view, 10> TEENS = {"ten",     "eleven",    "twelve",   "thirteen", "fourteen",
                                                    "fifteen", "sixteen",   "seventeen", "eighteen", "nineteen"};
// A plain list for membership tests, unlike cardinal::TENS, which maps the words to values.
constexpr std::array<std::string_view, 8> TENS = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// The decltype names the declared type of the pair's second member, so the optional holds a copy
// of the value and not a reference into the table.
template <class Table>
auto find_value(const Table& table, std::string_view word) -> std::optional<decltype(table[0].second)> {
    for (const auto& [key, value] : table)
        if (key == word) return value;
    return std::nullopt;
}

template <size_t N>
bool among(const std::array<std::string_view, N>& words, std::string_view word) {
    for (const std::string_view w : words)
        if (w == word) return true;
    return false;
}

// Digit words in a row are read here too ("nine nine" is 99), so callers that must not accept them
// have to check the words themselves.
std::optional<int64_t> number(std::string_view words) { return cardinal::to_int64(cardinal::words_to_number(words)); }

// Drops an ordinal's ending, so "5th" becomes "5".
std::string digits_of(std::string_view written) {
    std::string digits;
    for (const char c : written)
        if (ascii::is_digit(c)) digits += c;
    return digits;
}

// The month as the speaker wrote it: the first input word that lower-cases to it.
std::string month_as_written(const std::vector<std::string>& inputWords, std::string_view month) {
    for (const std::string& word : inputWords)
        if (ascii::lower(word) == month) return word;
    // The lower-case table name stands in when no input word matches.
    return std::string(month);
}

std::optional<std::string> quarter(std::string_view lower) {
    for (const auto& [prefix, label] : QUARTERS) {
        if (!lower.starts_with(prefix)) continue;
        // The year is required. "second quarter of twenty twenty four" gives "Q2 2024", while a
        // quarter followed by other words gives nothing.
        if (const std::optional<int64_t> year = parse_year_number(lower.substr(prefix.size())))
            return std::string(label) + " " + std::to_string(*year);
    }
    return std::nullopt;
}

std::optional<std::string> era(std::string_view lower) {
    for (const auto& [suffix, name] : ERAS) {
        if (!lower.ends_with(suffix)) continue;
        const std::string_view numberPart = lower.substr(0, lower.size() - suffix.size());
        const std::vector<std::string> words = text::split_white_space(numberPart);
        // A number part that is one well-formed number is that year ("forty four b c" is 44BC);
        // otherwise two words or more are a century and a year of it ("twelve fifteen a d").
        std::optional<int64_t> year = number(numberPart);
        if (!year && words.size() >= 2) {
            const std::optional<int64_t> h = number(words[0]);
            const std::optional<int64_t> r = number(text::join_words(words, 1, words.size()));
            // Both halves are held below 100, so the product cannot overflow and the second half
            // cannot spill into the century: 12 and 15 make 1215.
            if (h && r && *h >= 1 && *h <= 99 && *r >= 0 && *r <= 99) year = *h * 100 + *r;
        }
        if (!year) return std::nullopt;
        return std::to_string(*year) + std::string(name);
    }
    return std::nullopt;
}

std::optional<std::string> decade(std::string_view lower) {
    // "the eighteen hundreds": the century's years, 1800s.
    if (lower.ends_with(" hundreds")) {
        // The nine characters cut off are " hundreds" with its space, which leaves "eighteen" to
        // be looked up as 1800.
        const std::string before = text::trim(lower.substr(0, lower.size() - 9));
        if (before == "ten") return "1000s";
        if (const std::optional<int> century = find_value(CENTURIES, before)) return std::to_string(*century) + "s";
        return std::nullopt;
    }
    for (const auto& [word, value] : DECADES) {
        if (!lower.ends_with(word)) continue;
        const std::string before = text::trim(lower.substr(0, lower.size() - word.size()));
        // A decade with no century stays short: "eighties" is "80s", while "nineteen eighties" is
        // "1980s".
        if (before.empty()) return std::to_string(value) + "s";
        if (const std::optional<int> century = find_value(DECADE_CENTURIES, before))
            return std::to_string(*century) + std::to_string(value) + "s";
        // Other words before the decade make the span no date, so "happy eighties" gives nothing.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> day_of_month(std::string_view lower, const std::vector<std::string>& inputWords) {
    if (!lower.starts_with("the ")) return std::nullopt;
    const std::string_view rest = lower.substr(4);
    const size_t of = rest.find(" of ");
    // Exactly one " of " is allowed, so that the day is what stands before it and the month and
    // year what stands after.
    if (of == std::string_view::npos || rest.find(" of ", of + 4) != std::string_view::npos) return std::nullopt;
    const std::optional<std::string> day = ordinal::parse(rest.substr(0, of));
    if (!day) return std::nullopt;
    const std::vector<std::string> words = text::split_white_space(rest.substr(of + 4));
    if (words.empty()) return std::nullopt;
    const std::optional<std::string_view> month = find_month(words[0]);
    if (!month) return std::nullopt;
    // The month was found in lower case, so its spelling is fetched again from the input words.
    const std::string written = digits_of(*day) + " " + month_as_written(inputWords, *month);
    if (words.size() == 1) return written;
    const std::optional<int64_t> year = parse_year_number(text::join_words(words, 1, words.size()));
    // Words after the month that are no year reject the whole span. Returning the day and month
    // alone would silently lose them.
    if (!year) return std::nullopt;
    return written + " " + std::to_string(*year);
}

std::optional<std::string> month_and_year(const std::vector<std::string>& words, const std::vector<std::string>& inputWords) {
    if (words.size() < 2 || !find_month(words[0])) return std::nullopt;
    const std::optional<int64_t> year = parse_year_number(text::join_words(words, 1, words.size()));
    if (!year) return std::nullopt;
    // inputWords is filled here, because parse splits the written span whenever the first word is
    // a month, the same test as above. A change to either test must keep the two in step.
    return inputWords[0] + " " + std::to_string(*year);
}

std::optional<std::string> month_and_day(const std::vector<std::string>& words, const std::vector<std::string>& inputWords) {
    if (words.size() < 2 || !find_month(words[0])) return std::nullopt;
    const std::string& month = inputWords[0];
    // `k` is the index just past the ordinal, so ordinals of one, two and three words are tried,
    // the shortest first. For "march twenty first" the two-word try ends at k = 3, which is the
    // whole span.
    for (size_t k = 2; k <= 4 && k <= words.size(); ++k) {
        const std::optional<std::string> day = ordinal::parse(text::join_words(words, 1, k));
        if (!day) continue;
        if (k == words.size()) return month + " " + digits_of(*day);
        // When the rest is no year the loop goes on, since a longer ordinal may still fit.
        if (const std::optional<int64_t> year = parse_year_number(text::join_words(words, k, words.size())))
            return month + " " + digits_of(*day) + " " + std::to_string(*year);
    }
    // With no ordinal that fits, the one word after the month may be a cardinal day: "march five
    // twenty twenty" is day 5 and the year 2020.
    const std::optional<int64_t> day = number(words[1]);
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    if (words.size() == 2) return month + " " + std::to_string(*day);
    const std::optional<int64_t> year = parse_year_number(text::join_words(words, 2, words.size()));
    if (!year) return std::nullopt;
    return month + " " + std::to_string(*day) + " " + std::to_string(*year);
}

std::optional<std::string> bare_year(std::string_view lower, const std::vector<std::string>& words) {
    // The span must look like a year before it is read, because parse_year_number also accepts
    // plain numbers: "five hundred" would come back as 500.
    const bool thousand = lower.size() >= 12 && (lower.starts_with("two thousand") || lower.starts_with("one thousand"));
    // "twenty" is paired only with ten to nineteen here, as in "twenty nineteen". "twenty twenty"
    // is not claimed and is left to parse_two_group_year.
    const bool twoWords = words.size() == 2 &&
                          ((words[0] == "twenty" && among(TEENS, words[1])) ||
                           (among(TEEN_CENTURIES, words[0]) && (among(TEENS, words[1]) || among(TENS, words[1]))));
    // This lets through spans that are no year, such as "twenty four seven"; parse_year_number
    // turns them down.
    const bool threeOrMore = words.size() >= 3 && (among(TEEN_CENTURIES, words[0]) || words[0] == "twenty");
    if (!thousand && !twoWords && !threeOrMore) return std::nullopt;
    const std::optional<int64_t> year = parse_year_number(lower);
    if (!year) return std::nullopt;
    return std::to_string(*year);
}

}  // namespace

// The view returned points into the static month table, not into `word`, so it stays valid after
// the argument is gone. The word must be lower case.
std::optional<std::string_view> find_month(std::string_view word) {
    for (const std::string_view month : MONTHS)
        if (month == word) return month;
    return std::nullopt;
}

std::optional<int64_t> parse_year_number(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    if (words.empty()) return std::nullopt;
    // "two thousand" has twelve characters, and so has "one thousand" below. These years are read
    // apart and do not pass through the 100 to 9999 limit.
    if (text.size() >= 12 && text.starts_with("two thousand")) {
        std::string rest = text::trim(text.substr(12));
        while (rest.starts_with("and ")) rest.erase(0, 4);
        rest = text::trim(rest);
        if (rest.empty()) return 2000;
        const std::optional<int64_t> n = number(rest);
        // Compared before the addition, because signed overflow is undefined.
        if (!n || *n > INT64_MAX - 2000) return std::nullopt;
        return 2000 + *n;
    }
    if (text.size() >= 12 && text.starts_with("one thousand")) {
        const std::string rest = text::trim(text.substr(12));
        if (rest.empty()) return 1000;
        const std::optional<int64_t> n = number(rest);
        if (!n || *n > INT64_MAX - 1000) return std::nullopt;
        return 1000 + *n;
    }
    // The limit keeps small numbers from passing as years. "march five" depends on it: 5 is no
    // year, so month_and_year gives nothing and month_and_day gets its turn.
    const auto within = [](std::optional<int64_t> year) -> std::optional<int64_t> {
        if (year && *year >= 100 && *year <= 9999) return year;
        return std::nullopt;
    };
    // A single century word stops here too: "nineteen" is 19, below the limit, and not 1900.
    if (words.size() == 1) return within(number(text));
    if (const std::optional<int> century = find_value(CENTURIES, words[0])) {
        const std::string rest = text::join_words(words, 1, words.size());
        // The zero word only marks an empty tens place, so it is skipped and the rest added:
        // "nineteen oh five" is 1900 + 5.
        if (rest.size() > 2 && rest.starts_with("oh ")) {
            const std::optional<int64_t> n = number(std::string_view(rest).substr(3));
            if (!n || *n > INT64_MAX - *century) return std::nullopt;
            return *century + *n;
        }
        if (rest.size() >= 2 && rest.starts_with("o ")) {
            const std::optional<int64_t> n = number(std::string_view(rest).substr(2));
            if (!n || *n > INT64_MAX - *century) return std::nullopt;
            return *century + *n;
        }
        // The year of the century is one group ("eighty four"), never digits said one by one:
        // "twenty four seven" is no year 2047.
        // ("twenty zero five", a zero and a digit, is 2005.)
        const bool digits = words.size() > 2 && !(words.size() == 3 && cardinal::single_digit_char(words[1]) == '0') &&
                            std::all_of(words.begin() + 1, words.end(), [](const std::string& word) {
                                return cardinal::single_digit_char(word).has_value();
                            });
        const std::optional<int64_t> n = digits ? std::nullopt : number(rest);
        // A rest above 99 is no year within the century and falls through to the whole text. In
        // "nineteen hundred five" the rest "hundred five" is 105, so the plain number 1905 is used
        // and not 1900 + 105.
        if (n && *n >= 0 && *n <= 99) return *century + *n;
        if (digits) return std::nullopt;
    }
    // Reached by texts with no century word in front as well, such as "three hundred twelve",
    // which is 312.
    return within(number(text));
}

std::optional<std::string> parse_two_group_year(std::string_view text) {
    // "twenty", "ten", "eleven" or "twelve" and a word or two more: most spans are other words.
    const std::string_view trimmed = text::trim_view(text);
    const size_t space = trimmed.find(' ');
    // The four possible first words have three to six letters. The upper limit also keeps the copy
    // below within the six-character array.
    if (space == std::string_view::npos || space < 3 || space > 6) return std::nullopt;
    std::array<char, 6> first{};
    // Only the first word is lower-cased, into a local array, so a span that is turned away costs
    // no string or word list.
    for (size_t i = 0; i < space; ++i) first[i] = ascii::is_upper(trimmed[i]) ? static_cast<char>(trimmed[i] - 'A' + 'a') : trimmed[i];
    // The length is given because the array has no terminating zero when the word fills it.
    const std::string_view century(first.data(), space);
    if (century != "twenty" && !among(EARLY_CENTURIES, century)) return std::nullopt;
    const std::vector<std::string> words = text::split_white_space(ascii::lower(text));
    if (century == "twenty") {
        // Exactly one tens word may follow "twenty"; with "twenty five" or a third word the span
        // is declined.
        if (words.size() != 2 || !among(TENS, words[1])) return std::nullopt;
    } else {
        // A group of ten to ninety nine: a teen or tens word, or a tens word and a digit.
        if (words.size() != 2 && words.size() != 3) return std::nullopt;
        const bool spoken = words.size() == 2 ? (among(TEENS, words[1]) || among(TENS, words[1])) : among(TENS, words[1]);
        if (!spoken) return std::nullopt;
        // A group that cannot be read becomes 0 and fails the lower bound. The upper bound stops a
        // third word that multiplies: "ten sixty hundred" would make a group of 6000.
        const int64_t group = number(text::join_words(words, 1, words.size())).value_or(0);
        if (group < 10 || group > 99) return std::nullopt;
        // "ten sixty six" is 1000 + 66, written 1066.
        return std::to_string(*find_value(CENTURIES_FROM_TEN, century) + group);
    }
    // Only "twenty" and a tens word get this far: "twenty thirty" is 2030.
    const std::optional<int64_t> year = parse_year_number(text::join_words(words));
    if (!year) return std::nullopt;
    return std::to_string(*year);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string trimmed = text::trim(span);
    const std::string lower = ascii::lower(trimmed);
    const std::vector<std::string> words = text::split_white_space(lower);
    // The words as written give a month's spelling: only the readings with a month ask them.
    const bool month = lower.starts_with("the ") || (!words.empty() && find_month(words[0]));
    // The list stays empty for other spans, so a reading that uses inputWords must first pass one
    // of the two tests above.
    const std::vector<std::string> inputWords = month ? text::split_white_space(trimmed) : std::vector<std::string>();
    if (auto answer = quarter(lower)) return answer;
    if (auto answer = era(lower)) return answer;
    if (auto answer = decade(lower)) return answer;
    if (auto answer = day_of_month(lower, inputWords)) return answer;
    // The year must be tried before the day: month_and_day could take "march two thousand five" as
    // day 2 and "thousand five", the year 1005, where this reading gives 2005.
    if (auto answer = month_and_year(words, inputWords)) return answer;
    if (auto answer = month_and_day(words, inputWords)) return answer;
    return bare_year(lower, words);
}

}  // namespace veve::itn::en::date
