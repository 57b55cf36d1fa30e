/*
 * Cuts a lower-cased span at a month name and reads the words on either side of it as numbers
 * through the cardinal reader. A day is required and a year is optional; words on either side that
 * give no number make the whole span no date. The month is written from the table, so it comes out
 * in lower case.
 */
#include "itn/fr/date.h"

#include "int128.h"
#include "itn/fr/cardinal.h"
#include "text.h"

#include <array>
#include <cstdint>

namespace veve::itn::fr::date {
namespace {

// Looked for in this order, wherever they stand in the text.
constexpr std::array<std::string_view, 12> MONTHS{"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                                  "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

// Number words written in digits; a value beyond 64 bits is no value.
std::optional<std::string> digits_of(std::string_view words) {
    const std::optional<int128> value = cardinal::words_to_number(words);
    if (!value || *value > INT64_MAX || *value < INT64_MIN) return std::nullopt;
    return to_decimal(*value);
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string text = text::lowercase(text::trim_view(span));
    // The first table entry found decides: once a month is located, an unreadable day or year ends
    // the search instead of trying the next month.
    for (const std::string_view month : MONTHS) {
        const size_t at = text.find(month);
        if (at == std::string::npos) continue;
        const std::string_view day_words = text::trim_view(std::string_view(text).substr(0, at));
        const std::string_view year_words = text::trim_view(std::string_view(text).substr(at + month.size()));
        std::optional<std::string> day;
        if (day_words == "premier" || day_words == "première") {
            day = "1\u1D49\u02B3";
        } else {
            day = digits_of(day_words);
        }
        // A month with nothing before it stops here too, since the cardinal reader gives nothing
        // for no words.
        if (!day) return std::nullopt;
        if (year_words.empty()) return text::concat({*day, " ", month});
        const std::optional<std::string> year = digits_of(year_words);
        if (!year) return std::nullopt;
        return text::concat({*day, " ", month, " ", *year});
    }
    return std::nullopt;
}

}  // namespace veve::itn::fr::date
