/*
 * Reads a German spoken date and writes it with digits and a short month name. parse lower-cases
 * and trims the span, then tries the readings in turn: a range of days, day with month and year,
 * day with month, month with year, a decade, a bare year. The first reading that answers wins, and
 * a reading that does not fit returns nothing so that the next can try. Ordinal endings are cut
 * off here, and the number words left over get their value from the cardinal reader. The helpers
 * take views into the lowered string that parse holds, so they expect lower-case text.
 */
#include "itn/de/date.h"

#include "itn/de/cardinal.h"
#include "text.h"

#include <array>
#include <vector>

namespace veve::itn::de::date {
namespace {

struct Month {
    std::string_view spoken;
    std::string_view written;
};

constexpr std::array<Month, 12> MONTHS{{{"januar", "Jan."},
                                        {"februar", "Feb."},
                                        {"märz", "Mär."},
                                        {"april", "Apr."},
                                        {"mai", "Mai"},
                                        {"juni", "Jun."},
                                        {"juli", "Jul."},
                                        {"august", "Aug."},
                                        {"september", "Sep."},
                                        {"oktober", "Okt."},
                                        {"november", "Nov."},
                                        {"dezember", "Dez."}}};

// No entry is the ending of another, so the order does not matter. The word itself goes into the
// output unchanged.
constexpr std::array<std::string_view, 8> DECADES{"achtziger", "siebziger", "sechziger", "fünfziger",
                                                  "vierziger", "dreißiger", "zwanziger", "neunziger"};

struct Stem {
    std::string_view from;
    std::string_view to;
};

// What is left of an ordinal after its ending is cut, where that is no number word: "dritter"
// loses "ter" and leaves "drit", which is read as "drei"; "achte" loses "te" and leaves "ach".
// Regular ordinals such as "vierten" leave the number word itself.
constexpr std::array<Stem, 6> IRREGULAR_STEMS{
    {{"er", "eins"}, {"ers", "eins"}, {"ach", "acht"}, {"drit", "drei"}, {"sieb", "sieben"}, {"sech", "sechs"}}};

// Holds the range 1 to 31 for the day readings, since parse_ordinal_day sets no limit:
// "zweiunddreißigster" is 32 there and nothing here. The limit is the same for each month.
std::optional<int128> day_of(std::string_view text) {
    const std::optional<int128> day = parse_ordinal_day(text);
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    return day;
}

// Splits the text at the first month of the table found in it: "erster mai zweitausendzwanzig"
// gives "erster" and "zweitausendzwanzig", so "1. Mai 2020". Once a month is found no other is
// tried.
std::optional<std::string> day_month_year(std::string_view t) {
    for (const Month& month : MONTHS) {
        const size_t at = t.find(month.spoken);
        if (at == std::string_view::npos) continue;
        const std::optional<int128> day = day_of(text::trim_view(t.substr(0, at)));
        const std::string_view year_text = text::trim_view(t.substr(at + month.spoken.size()));
        // "dritter oktober" has no year and "juni zweitausend" no day; both stop here and are left
        // to day_month and month_year.
        if (!day || year_text.empty()) return std::nullopt;
        const std::optional<int128> year = parse_year(year_text);
        if (!year) return std::nullopt;
        return text::concat({to_decimal(*day), ". ", month.written, " ", to_decimal(*year)});
    }
    return std::nullopt;
}

std::optional<std::string> day_month(std::string_view t) {
    for (const Month& month : MONTHS) {
        if (!t.ends_with(month.spoken)) continue;
        const std::optional<int128> day = day_of(text::trim_view(t.substr(0, t.size() - month.spoken.size())));
        if (!day) return std::nullopt;
        return text::concat({to_decimal(*day), ". ", month.written});
    }
    return std::nullopt;
}

std::optional<std::string> month_year(std::string_view t) {
    for (const Month& month : MONTHS) {
        if (!t.starts_with(month.spoken)) continue;
        const std::string_view y = text::trim_view(t.substr(month.spoken.size()));
        if (y.empty()) continue;
        // The month must be a word of its own: text without a space, with the month run into what
        // follows, is no date.
        if (t.find(' ') == std::string_view::npos) return std::nullopt;
        const std::optional<int128> year = parse_year(y);
        if (!year) return std::nullopt;
        return text::concat({month.written, " ", to_decimal(*year)});
    }
    return std::nullopt;
}

// The words joining the two days of a range and the articles that may follow them ("vom vierten
// bis zum zwanzigsten", "zwischen dem vierten und dem zwanzigsten").
constexpr std::array<std::string_view, 3> RANGE_JOINS{"bis", "und", "oder"};
constexpr std::array<std::string_view, 3> RANGE_ARTICLES{"zum", "dem", "den"};

// A range of days before the month: "vierten bis zwanzigsten november" is "4. bis 20. Nov.", both
// days written alike, never the first left in words.
std::optional<std::string> day_range(std::string_view t) {
    // Only the first word can be the first day, so it has to be an ordinal in one piece, such as
    // "vierten" or "einundzwanzigsten".
    const size_t space = t.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::optional<int128> first = day_of(t.substr(0, space));
    if (!first) return std::nullopt;
    std::string_view rest = text::trim_view(t.substr(space + 1));
    // Takes one of the words off the front of rest, and only when a space follows, so that the
    // start of a longer word does not match. With no match rest stays as it was and the result is
    // empty, which ends the reading for a missing join but is fine for a missing article.
    const auto take = [&rest](const auto& words) -> std::string_view {
        for (const std::string_view word : words) {
            if (rest.starts_with(word) && rest.size() > word.size() && rest[word.size()] == ' ') {
                rest = text::trim_view(rest.substr(word.size() + 1));
                return word;
            }
        }
        return {};
    };
    const std::string_view join = take(RANGE_JOINS);
    if (join.empty()) return std::nullopt;
    const std::string_view article = take(RANGE_ARTICLES);
    // The month and an optional year stand with the last day: "vierten bis zwanzigsten november
    // zweitausend" is "4. bis 20. Nov. 2000".
    std::optional<std::string> last = day_month_year(rest);
    if (!last) last = day_month(rest);
    if (!last) return std::nullopt;
    return text::concat({to_decimal(*first), ". ", join, " ", article, article.empty() ? "" : " ", *last});
}

}  // namespace

std::optional<int128> parse_ordinal_day(std::string_view text) {
    std::string_view stem = text;
    // Cuts the first ending that matches. The endings of one call share one length in bytes, which
    // must be passed as size.
    const auto cut = [&](std::initializer_list<std::string_view> endings, size_t size) {
        for (const std::string_view ending : endings) {
            if (stem.ends_with(ending)) {
                stem.remove_suffix(size);
                return true;
            }
        }
        return false;
    };
    // Longer endings go first: "zwanzigster" has to lose "ster" to leave "zwanzig", while "ter"
    // would leave "zwanzigs", which is no number word. "zweiter" has no "ster" and loses "ter";
    // "vierte" loses just "te".
    const bool cut_ster = stem.size() > 3 && cut({"ster", "sten", "stem", "stes"}, 4);
    if (!cut_ster && !(stem.size() >= 3 && cut({"ste", "ter", "ten", "tem", "tes"}, 3)) && !cut({"te"}, 2))
        return std::nullopt;
    for (const Stem& irregular : IRREGULAR_STEMS) {
        if (stem == irregular.from) return cardinal::words_to_number(irregular.to);
    }
    return cardinal::words_to_number(stem);
}

std::optional<int128> parse_year(std::string_view text) {
    // A whole number comes first, so "neunzehnhundert" is 1900. A value outside four digits is not
    // refused yet but goes on to the reading in two parts.
    if (const std::optional<int128> whole = cardinal::words_to_number(text); whole && *whole >= 1000 && *whole <= 9999)
        return whole;
    std::vector<std::string> parts = text::split_white_space(text);
    if (parts.size() == 1) {
        // A year in one word is split into its number words: "neunzehnzwanzig" becomes "neunzehn
        // zwanzig", so 1920. "einundzwanzig" becomes three words, "ein und zwanzig", and is
        // refused below.
        parts = text::split_white_space(cardinal::decompose_compound(parts[0]));
    } else if (parts.size() != 2) {
        return std::nullopt;
    }
    if (parts.size() != 2) return std::nullopt;
    const std::optional<int128> century = cardinal::words_to_number(parts[0]);
    const std::optional<int128> rest = cardinal::words_to_number(parts[1]);
    // These limits keep the result within 1000 to 9999, like the whole number above: "neunzehn
    // achtzig" is 19 * 100 + 80 = 1980.
    if (!century || !rest || *century < 10 || *century > 99 || *rest >= 100) return std::nullopt;
    return *century * 100 + *rest;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    if (auto answer = day_range(t)) return answer;
    if (auto answer = day_month_year(t)) return answer;
    if (auto answer = day_month(t)) return answer;
    if (auto answer = month_year(t)) return answer;
    for (const std::string_view decade : DECADES) {
        if (!t.ends_with(decade)) continue;
        // The view of t is needed: substr on the string itself would return a temporary, and
        // number would point into it after it is gone.
        const std::string_view number = text::trim_view(std::string_view(t).substr(0, t.size() - decade.size()));
        // A decade word with no number before it is no date. The number is not held to the range
        // of a year, as it is read by words_to_number and not parse_year.
        const std::optional<int128> value = number.empty() ? std::nullopt : cardinal::words_to_number(number);
        if (!value) return std::nullopt;
        return text::concat({to_decimal(*value), " ", decade});
    }
    const std::optional<int128> year = parse_year(t);
    if (!year) return std::nullopt;
    return to_decimal(*year);
}

}  // namespace veve::itn::de::date
