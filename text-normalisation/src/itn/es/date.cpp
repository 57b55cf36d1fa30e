/*
 * Rewrites a spoken Spanish date with digits by trying four shapes in turn: a century, a year
 * before Christ, a day with month and year, and a day with month alone. The span is trimmed and
 * lower-cased once, cut at fixed connecting words, and the pieces go to parse_day or the cardinal
 * reader. A shape whose number cannot be read gives way to the next one; a failure in the last
 * shape ends the search.
 */
#include "itn/es/date.h"

#include "ascii.h"
#include "itn/es/cardinal.h"
#include "text.h"

#include <array>
#include <utility>

namespace veve::itn::es::date {
namespace {

constexpr std::array<std::string_view, 12> MONTHS{"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                                  "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

constexpr std::array<std::string_view, 7> WEEKDAYS{"lunes", "martes", "miércoles", "jueves",
                                                   "viernes", "sábado", "domingo"};

// The steps fall in value and include the subtractive pairs, so taking the largest that fits is
// enough: 19 gives X, then IX. With IX placed below V, 9 would come out as "viv".
constexpr std::array<std::pair<int, std::string_view>, 13> ROMAN{{
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
}};

// The lower-case Roman numeral of 1 to 3999.
std::string roman(int value) {
    std::string out;
    for (const auto& [step, numeral] : ROMAN) {
        while (value >= step) {
            out += numeral;
            value -= step;
        }
    }
    return ascii::lower(out);
}

}  // namespace

std::optional<int128> parse_day(std::string_view text) {
    const std::string day = text::trim(text);
    if (day == "un" || day == "uno" || day == "una" || day == "primer" || day == "primero") return 1;
    return cardinal::words_to_number(day);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string lowered = text::trim(text::lowercase(span));
    const std::string_view s(lowered);
    if (s.size() >= 6 && s.starts_with("siglo ")) {
        const std::optional<int128> century = cardinal::words_to_number(s.substr(6));
        // The range is tested on the int128 before the cast, so the value fits an int and roman
        // never gets a zero, which would give an empty numeral.
        if (century && *century >= 1 && *century <= 3999) return "siglo " + roman(static_cast<int>(*century));
    }
    constexpr std::string_view before_christ = " antes de cristo";
    if (s.size() >= 16 && s.ends_with(before_christ)) {
        if (const std::optional<int128> year = cardinal::words_to_number(s.substr(0, s.size() - before_christ.size())))
            return to_decimal(*year) + " a. c.";
    }
    for (const std::string_view month : MONTHS) {
        // The spaces on both sides make the month a whole word between two "de".
        const std::string middle = " de " + std::string(month) + " de ";
        const size_t at = s.find(middle);
        if (at == std::string_view::npos) continue;
        const std::optional<int128> day = parse_day(s.substr(0, at));
        const std::optional<int128> year = cardinal::words_to_number(s.substr(at + middle.size()));
        if (day && year) return to_decimal(*day) + " de " + std::string(month) + " de " + to_decimal(*year);
        break;
    }
    for (const std::string_view month : MONTHS) {
        const std::string ending = " de " + std::string(month);
        if (!s.ends_with(ending)) continue;
        std::string_view head = text::trim_view(s.substr(0, s.size() - ending.size()));
        std::string prefix;
        if (head.starts_with("el ")) {
            prefix = "el";
            head.remove_prefix(3);
        } else {
            for (const std::string_view weekday : WEEKDAYS) {
                // The space after the weekday stays in head until parse_day trims it. Just one
                // prefix is taken: "el lunes cinco de mayo" hands "lunes cinco" to parse_day and
                // is no date.
                if (head.starts_with(weekday)) {
                    prefix = weekday;
                    head.remove_prefix(weekday.size());
                    break;
                }
            }
        }
        const std::optional<int128> day = parse_day(head);
        if (!day) return std::nullopt;
        const std::string written = to_decimal(*day) + " de " + std::string(month);
        return prefix.empty() ? written : prefix + " " + written;
    }
    return std::nullopt;
}

}  // namespace veve::itn::es::date
