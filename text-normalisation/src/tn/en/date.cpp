/*
 * Turns written dates and years into English words by trying one strict reader after another on
 * the trimmed text. Each reader gives its words or nothing, and the first that succeeds decides
 * the reading, so a reader must refuse whatever it does not fully understand. The word and numeric
 * dates share the month and day parsers, and full years are spoken through verbalize_year. The
 * readers for a month with a day and a month with a year are not part of that chain; a caller asks
 * for them directly. Nothing is kept between calls.
 */
#include "tn/en/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/date_reading.h"
#include "tn/en/date_tables.h"
#include "tn/en/mod.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace veve::tn::en::date {
namespace {

constexpr std::array<std::string_view, 12> MONTHS{"january", "february", "march",     "april",   "may",      "june",
                                                  "july",    "august",   "september", "october", "november", "december"};

constexpr std::array<std::string_view, 31> DAY_ORDINALS{
    "first",         "second",        "third",        "fourth",        "fifth",        "sixth",
    "seventh",       "eighth",        "ninth",        "tenth",         "eleventh",     "twelfth",
    "thirteenth",    "fourteenth",    "fifteenth",    "sixteenth",     "seventeenth",  "eighteenth",
    "nineteenth",    "twentieth",     "twenty first", "twenty second", "twenty third", "twenty fourth",
    "twenty fifth",  "twenty sixth",  "twenty seventh", "twenty eighth", "twenty ninth", "thirtieth",
    "thirty first"};

// Keyed by the last word of a decade's year: "1910s" ends in "ten", "1980s" in "eighty", "1900s"
// in "hundred" and "2000s" in "thousand".
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> DECADES{{
    {"ten", "tens"},
    {"twenty", "twenties"},
    {"thirty", "thirties"},
    {"forty", "forties"},
    {"fifty", "fifties"},
    {"sixty", "sixties"},
    {"seventy", "seventies"},
    {"eighty", "eighties"},
    {"ninety", "nineties"},
    {"hundred", "hundreds"},
    {"thousand", "thousands"},
}};

std::string_view without_trailing(std::string_view text, char mark) {
    while (!text.empty() && text.back() == mark) text.remove_suffix(1);
    return text;
}

// Takes off each repeat of the suffix. The suffix must not be empty: every text ends with an empty
// one, and the loop would not finish.
std::string_view without_trailing(std::string_view text, std::string_view suffix) {
    while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return text;
}

// ASCII digits with an optional leading "+", within the unsigned 32-bit range.
std::optional<uint32_t> parse_unsigned(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    return ascii::parse_uint32(text);
}

// The last two digits of a year, from 1 to 99: 5 is "oh five", 84 "eighty four". Callers deal with
// 0 first, which has a wording of its own.
std::string tail(uint32_t t) {
    return t <= 9 ? "oh " + number_to_words(t) : number_to_words(t);
}

// The leading "the" is more than wording: parse looks for it to tell a day-first date from a
// month-first one.
std::string day_first(uint32_t day, std::string_view month) {
    return "the " + ordinal_word(day) + " of " + std::string(month);
}

std::string month_first(std::string_view month, uint32_t day) { return std::string(month) + " " + ordinal_word(day); }

// "1980s", "'80s", "1980 s": the year's words with the last made plural.
std::optional<std::string> parse_decade(std::string_view text) {
    // Declared outside the branch because text may become a view of it and is read until the end
    // of the function.
    std::string joined;
    if (text.ends_with(" s")) {
        joined = std::string(text.substr(0, text.size() - 2)) + "s";
        text = joined;
    }
    if (text.size() <= 1 || !text.ends_with('s')) return std::nullopt;
    std::string_view digits = text.substr(0, text.size() - 1);
    if (digits.starts_with('\'')) digits.remove_prefix(1);
    if (!ascii::is_digits(digits)) return std::nullopt;

    std::string words;
    // A decade's year ends in 0, so "1985s" is refused. The digit and length checks also make it
    // sound to dereference the parsed number unchecked.
    if (digits.size() == 4 && digits.back() == '0') {
        const uint32_t value = *ascii::parse_uint32(digits);
        if (value < 1000) return std::nullopt;
        words = verbalize_year(value);
    } else if (digits.size() == 2 && digits.back() == '0') {
        words = number_to_words(*ascii::parse_uint32(digits));
    } else {
        return std::nullopt;
    }
    // Just the last word takes the plural: "nineteen eighty" is cut after "nineteen " and becomes
    // "nineteen eighties". A single word, as from "'80s", has no blank and is replaced whole.
    const size_t lastSpace = words.rfind(' ');
    const size_t lastStart = lastSpace == std::string::npos ? 0 : lastSpace + 1;
    const std::optional<std::string_view> plural = pluralize_decade_word(std::string_view(words).substr(lastStart));
    if (!plural) return std::nullopt;
    return words.substr(0, lastStart) + std::string(*plural);
}

// "3Q2024", "1q 24": the quarter number 1 to 4 before the first "Q", two or four digits after it.
std::optional<std::string> parse_quarter(std::string_view text) {
    const size_t q = text.find_first_of("Qq");
    if (q == std::string_view::npos) return std::nullopt;
    const std::optional<uint32_t> quarter = parse_unsigned(text::trim_view(text.substr(0, q)));
    if (!quarter || *quarter < 1 || *quarter > 4) return std::nullopt;
    const std::string_view year = text::trim_view(text.substr(q + 1));
    if ((year.size() != 2 && year.size() != 4) || !ascii::is_digits(year)) return std::nullopt;
    return "the " + ordinal_word(*quarter) + " quarter of " + verbalize_year(*ascii::parse_uint32(year));
}

// "500 BC", "1066 a.d.": the year and its era after the last space.
std::optional<std::string> parse_era(std::string_view text) {
    // The era has to come last: in "AD 500" the part after the blank is "500", which is no era, so
    // there is no reading.
    const size_t space = text.rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string era = ascii::without(ascii::upper(text::trim_view(text.substr(space + 1))), '.');
    if (era != "AD" && era != "BC") return std::nullopt;
    const std::optional<uint32_t> year = ascii::parse_uint32(text::trim_view(text.substr(0, space)));
    if (!year) return std::nullopt;
    return verbalize_year(*year) + " " + era;
}

// Four digits from 1000 to 2099 whose last two are not 00.
std::optional<std::string> parse_bare_year(std::string_view text) {
    if (text.size() != 4 || !ascii::is_digits(text)) return std::nullopt;
    const uint32_t year = *ascii::parse_uint32(text);
    if (year < 1000 || year > 2099 || year % 100 == 0) return std::nullopt;
    return verbalize_year(year);
}

}  // namespace

std::string verbalize_year(uint32_t year) {
    if (year == 0) return "zero";
    if (year < 100) return number_to_words(year);
    const uint32_t h = year / 100;
    const uint32_t t = year % 100;
    // Below 1000 the hundreds are one digit: 805 is "eight oh five", 800 "eight hundred".
    if (year <= 999) return t == 0 ? number_to_words(h) + " hundred" : number_to_words(h) + " " + tail(t);
    if (t != 0) {
        // This must come before the split into pairs, which would make 2005 "twenty oh five". From
        // 2010 on the pairs apply: "twenty ten".
        if (year >= 2001 && year <= 2009) return "two thousand " + number_to_words(t);
        return number_to_words(h) + " " + tail(t);
    }
    // Whole thousands are kept apart, so that 1900 is "nineteen hundred" but 2000 is "two
    // thousand" and not "twenty hundred".
    if (year % 1000 != 0) return number_to_words(h) + " hundred";
    return number_to_words(year / 1000) + " thousand";
}

std::optional<std::string_view> parse_month(std::string_view text) {
    // No character outside ASCII lower-cases to a letter of the keys, so ASCII lower-casing is enough.
    const std::string key = ascii::lower(without_trailing(text::trim_view(text), '.'));
    for (const auto& [written, spoken] : MONTH_KEYS)
        if (written == key) return spoken;
    return std::nullopt;
}

// Suffixes come off before the number is parsed, so "21st" and "21" both give 21; "0" and "32"
// give nothing.
std::optional<uint32_t> parse_day(std::string_view text) {
    std::string_view day = text::trim_view(text);
    for (const std::string_view suffix : DAY_SUFFIXES) day = without_trailing(day, suffix);
    const std::optional<uint32_t> value = ascii::parse_uint32(day);
    if (!value || *value < 1 || *value > 31) return std::nullopt;
    return value;
}

std::optional<std::string> parse_year_field(std::string_view text) {
    if (!ascii::is_digits(text)) return std::nullopt;
    // Two digits with a leading zero are spelled, since as a number "05" would lose its zero and
    // become "five".
    if (text.size() == 2) return text.front() == '0' ? spell_digits(text) : number_to_words(*ascii::parse_uint32(text));
    if (text.size() == 4) return verbalize_year(*ascii::parse_uint32(text));
    return std::nullopt;
}

std::string ordinal_word(uint32_t n) {
    if (n >= 1 && n <= 31) return std::string(DAY_ORDINALS[n - 1]);
    return number_to_words(n) + "th";
}

// Callers in this namespace dereference the result without a test, so they must hold a month from
// 1 to 12 beforehand.
std::optional<std::string_view> month_num_name(uint32_t n) {
    if (n < 1 || n > 12) return std::nullopt;
    return MONTHS[n - 1];
}

std::optional<std::string_view> pluralize_decade_word(std::string_view word) {
    for (const auto& [singular, plural] : DECADES)
        if (singular == word) return plural;
    return std::nullopt;
}

std::string with_year(std::string_view date_words, const std::optional<std::string>& year_words, bool comma) {
    if (!year_words) return std::string(date_words);
    return std::string(date_words) + (comma ? ", " : " ") + *year_words;
}

std::optional<std::string> parse_word_date(std::string_view text) {
    // A comma stands only between the day and the year; one before the date or after it belongs
    // to the sentence, which would lose it ("Thu, Feb 6").
    if (text.starts_with(',') || text.ends_with(',') || std::count(text.begin(), text.end(), ',') > 1) return std::nullopt;
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    // With hyphens as blanks, "5-Jan-2024" splits into the same three words as "5 Jan 2024".
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    const std::vector<std::string> words = text::split_white_space(spaced);
    if (words.size() != 2 && words.size() != 3) return std::nullopt;

    std::optional<std::string> year;
    if (words.size() == 3) {
        const std::string_view written = without_trailing(text::trim_view(words[2]), '.');
        // A third word must be a four-digit year, with or without full stops after it; "Jan 5 84"
        // is refused.
        if (written.size() != 4 || !ascii::is_digits(written)) return std::nullopt;
        year = verbalize_year(*ascii::parse_uint32(written));
    }
    // Looked for in the original text, as the spaced copy has lost its commas. It decides whether
    // the spoken year follows a comma.
    const bool comma = text.find(',') != std::string_view::npos;

    std::string date;
    // The first word settles the order: "Jan 5" is "january fifth", "5 Jan" is "the fifth of
    // january". "May 2024" fails because 2024 is no day.
    if (const auto month = parse_month(words[0])) {
        const auto day = parse_day(words[1]);
        if (!day) return std::nullopt;
        date = month_first(*month, *day);
    } else if (const auto day = parse_day(words[0])) {
        const auto month = parse_month(words[1]);
        if (!month) return std::nullopt;
        date = day_first(*day, *month);
    } else {
        return std::nullopt;
    }
    return with_year(date, year, comma);
}

std::optional<std::string> parse_numeric_date(std::string_view text) {
    char separator = 0;
    for (const char candidate : {'/', '-', '.'}) {
        // Exactly two equal separators give three parts, which the indexing of split below relies
        // on.
        if (std::count(text.begin(), text.end(), candidate) == 2) {
            separator = candidate;
            break;
        }
    }
    if (separator == 0) return std::nullopt;
    const std::vector<std::string_view> split = ascii::split(text, separator);
    const std::string_view first = text::trim_view(split[0]);
    const std::string_view second = text::trim_view(split[1]);
    const std::string_view third = text::trim_view(split[2]);

    // A month name may lead here with a two-digit year: "Jan-05-84" fails as a word date for want
    // of a four-digit year and is "january fifth eighty four" by this branch.
    if (const auto month = parse_month(first)) {
        const auto day = parse_day(second);
        const auto year = parse_year_field(third);
        if (!day || !year) return std::nullopt;
        return month_first(*month, *day) + " " + *year;
    }
    // Four characters in front can be nothing but a year: "2024-01-05" is "january fifth twenty
    // twenty four". If the rest does not fit, no other order is tried.
    if (first.size() == 4) {
        const bool year_first = ascii::is_digits(first) || (first.front() == '+' && ascii::is_digits(first.substr(1)));
        const auto month = parse_unsigned(second);
        const auto day = parse_day(third);
        if (!year_first || !month || *month < 1 || *month > 12 || !day) return std::nullopt;
        return month_first(*month_num_name(*month), *day) + " " + verbalize_year(*parse_unsigned(first));
    }
    const auto year = parse_year_field(third);
    const auto a = parse_unsigned(first);
    const auto b = parse_unsigned(second);
    if (!year || !a || !b) return std::nullopt;
    // "3/14/2024" goes in here as march fourteenth, while "14/3/2024" goes on to the day-first
    // reading below. A zero in second place also enters and is refused at once, so month_num_name
    // is not asked for a month above 12.
    if (*a <= 12 || *b == 0) {
        // Month first: a date whose both numbers are 12 or less is always read this way.
        if (*a < 1 || *b < 1 || *b > 31) return std::nullopt;
        return month_first(*month_num_name(*a), *b) + " " + *year;
    }
    if (*a > 31 || *b < 1 || *b > 12) return std::nullopt;
    return day_first(*a, *month_num_name(*b)) + " " + *year;
}

std::optional<std::string> parse_month_and_day(std::string_view text) {
    // February has 29 because no year is there to rule a leap day out: "2/29" is read, "2/30" is
    // not.
    static constexpr uint32_t LONGEST[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view month_digits = text.substr(0, slash), day_digits = text.substr(slash + 1);
    // A second slash would fall into the day's part and fail here, so "1/2/3" has no reading. One
    // or two digits also always fit the number parsed next.
    if (month_digits.empty() || day_digits.empty() || month_digits.size() > 2 || day_digits.size() > 2 ||
        !ascii::is_digits(month_digits) || !ascii::is_digits(day_digits))
        return std::nullopt;
    const uint32_t month = *ascii::parse_uint32(month_digits), day = *ascii::parse_uint32(day_digits);
    if (month < 1 || month > 12 || day < 1 || day > LONGEST[month - 1]) return std::nullopt;
    return month_first(*month_num_name(month), day);
}

std::optional<std::string> parse_month_and_year(std::string_view text) {
    const std::optional<date_reading::MonthAndYear> date = date_reading::month_and_year(text);
    if (!date) return std::nullopt;
    // The month's name is dereferenced untested, which relies on month_and_year giving a month
    // from 1 to 12.
    return text::concat({*month_num_name(date->month), " ", verbalize_year(date->year)});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (auto decade = parse_decade(text)) return decade;
    if (text.starts_with("the ")) {
        // The written "the" is cut off, so the reading must bring its own: "the 5 Jan" gives "the
        // fifth of january". "the Jan 5" would lose the word and is not accepted.
        if (auto date = parse_word_date(text.substr(4)); date && date->starts_with("the ")) return date;
    }
    if (auto date = parse_word_date(text)) return date;
    if (auto date = parse_numeric_date(text)) return date;
    if (auto quarter = parse_quarter(text)) return quarter;
    if (auto era = parse_era(text)) return era;
    return parse_bare_year(text);
}

}  // namespace veve::tn::en::date
